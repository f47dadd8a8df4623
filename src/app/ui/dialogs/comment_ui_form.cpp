/*
 * Wires the rating dialog's buttons: five stars opens the review, saves the current level and
 * closes, while four stars just closes, like the close button.
 */
#include "app/ui/dialogs/comment_ui_form.h"

#include "app/core/data_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/peer_links.h"

namespace app {

ENGINE_COMPONENT(CommentUIForm);
ENGINE_COMPONENT(NullUIForm);

void CommentUIForm::OnCreate() {
    RigisterButtonObjectEvent(_close, Handle(this, &CommentUIForm::OnClose));
    RigisterButtonObjectEvent(_5star, Handle(this, &CommentUIForm::FiveStars));
    RigisterButtonObjectEvent(_4star, Handle(this, &CommentUIForm::OnClose));
}

void CommentUIForm::FiveStars() {
    ui_links::OpenInAppReview();
    DataMgr::SaveObjectData(kRatedLevelKey, TemporaryData::Instance().InLevel);
    OnClose();
}

void CommentUIForm::OnClose() {
    // Null hands over to no form, so the base pops this form's way back.
    CloseUIForm(nullptr);
    ui_links::NextPopUp();
}

}  // namespace app
