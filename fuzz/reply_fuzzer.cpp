// Whatever the server answers, every reader gives a record or refuses it.

#include "../tests/support/every_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadAsEveryReply({reinterpret_cast<const char*>(data), size});
    return 0;
}
