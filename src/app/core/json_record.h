#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "app/core/date_time.h"
#include "engine/base/bounded_json.h"
#include "engine/base/containers.h"

// Records that are saved, sent or read from tables list their fields once:
//
//     struct LifeData {
//         int num = 5;
//         DateTime time;
//         void Fields(auto& field) { field("num", num); field("time", time); }
//     };
//
// and `json::Write` / `json::Read` turn them into JSON and back, in field order. A date field X is written as its ISO
// text and mirrored into "XTicks", 64-bit ticks that win over the text when read back (at least 1, and within the
// calendar); so are lists of dates and dictionaries of dates. Records held as dictionary values keep only the ISO text
// of their dates.
//
// Field types: bool, integers, float, double, std::string, enums (as numbers), DateTime, records, std::vector,
// engine::List, std::map and engine::OrderedMap keyed by integers or strings (insertion order kept), std::optional
// (null when empty) and Json itself.
namespace app::json {

using Json = nlohmann::ordered_json;

/// A JSON text or value that does not fit the type asked for.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Item = T;
};
template <class T>
struct IsVector<engine::List<T>> : std::true_type {
    using Item = T;
};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {
    using Key = K;
    using Value = V;
};
template <class K, class V>
struct IsMap<engine::OrderedMap<K, V>> : std::true_type {
    using Key = K;
    using Value = V;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Item = T;
};

template <class K>
std::string KeyText(const K& key) {
    if constexpr (std::is_integral_v<K>) return std::to_string(key);
    else return std::string(key);
}

template <class K>
K KeyFrom(const std::string& text) {
    if constexpr (std::is_integral_v<K>) {
        try {
            std::size_t used = 0;
            const long long value = std::stoll(text, &used);
            if (used != text.size()) throw ReadError("not a number key: " + text);
            return static_cast<K>(value);
        } catch (const std::logic_error&) {
            throw ReadError("not a number key: " + text);
        }
    } else {
        return K(text);
    }
}

[[noreturn]] inline void Mismatch(std::string_view expected, const Json& json) {
    throw ReadError(std::string("expected ") + std::string(expected) + ", got " + json.dump());
}

/// Whether `value` is a whole number that `T` holds. Asked before the conversion, which leaves a number beyond `T`'s
/// range undefined.
template <std::integral T>
bool IsWholeIn(double value) {
    constexpr double kPast = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2;
    constexpr double kLeast = static_cast<double>(std::numeric_limits<T>::min());
    return std::isfinite(value) && std::trunc(value) == value && value >= kLeast && value < kPast;
}

}  // namespace detail

template <class T>
Json Write(const T& value);
template <class T>
void Read(const Json& json, T& out);

namespace detail {

/// `mirrorDates` is false within the values of dictionaries, however deep.
template <class T>
Json WriteValue(const T& value, bool mirrorDates);

/// The member beside a field that holds its dates as ticks. Built in one buffer: the optimiser reads a temporary's
/// concatenation as a copy past the end of its short buffer, and the release build stops on that warning.
inline std::string TicksKey(std::string_view name) {
    constexpr std::string_view kSuffix = "Ticks";
    std::string key;
    key.reserve(name.size() + kSuffix.size());
    key.append(name).append(kSuffix);
    return key;
}

/// Writes a record's fields into an object.
struct FieldWriter {
    Json& object;
    bool mirrorDates = true;

    template <class T>
    void operator()(std::string_view name, const T& value) {
        object[std::string(name)] = WriteValue(value, mirrorDates);
        if (!mirrorDates) return;
        if constexpr (std::is_same_v<T, DateTime>) {
            object[TicksKey(name)] = value.Ticks();
        } else if constexpr (IsVector<T>::value) {
            if constexpr (std::is_same_v<typename IsVector<T>::Item, DateTime>) {
                Json ticks = Json::array();
                for (const DateTime& date : value) ticks.push_back(date.Ticks());
                object[TicksKey(name)] = std::move(ticks);
            }
        } else if constexpr (IsMap<T>::value) {
            if constexpr (std::is_same_v<typename IsMap<T>::Value, DateTime>) {
                Json ticks = Json::object();
                for (const auto& [key, date] : value) ticks[KeyText(key)] = date.Ticks();
                object[TicksKey(name)] = std::move(ticks);
            }
        }
    }
};

/// Whether mirrored ticks name a moment of the calendar, `least` or later. Ticks beyond it, as a record edited or
/// damaged on the disk may hold, give way to the ISO text: no date of the game comes near either end.
inline bool OnTheCalendar(const Json& ticks, std::int64_t least) {
    if (ticks.is_number_unsigned())
        return ticks.get<std::uint64_t>() >= static_cast<std::uint64_t>(least) &&
               ticks.get<std::uint64_t>() <= static_cast<std::uint64_t>(DateTime::kMaxTicks);
    if (!ticks.is_number_integer()) return false;
    const std::int64_t count = ticks.get<std::int64_t>();
    return count >= least && count <= DateTime::kMaxTicks;
}

/// Reads a record's fields from an object; absent members keep their values.
struct FieldReader {
    const Json& object;

    template <class T>
    void operator()(std::string_view name, T& value) {
        const auto found = object.find(std::string(name));
        if (found != object.end()) Read(*found, value);
        const auto ticks = object.find(TicksKey(name));
        if (ticks == object.end()) return;
        if constexpr (std::is_same_v<T, DateTime>) {
            if (OnTheCalendar(*ticks, 1)) value = DateTime(ticks->template get<std::int64_t>(), value.GetKind());
        } else if constexpr (IsVector<T>::value) {
            if constexpr (std::is_same_v<typename IsVector<T>::Item, DateTime>) {
                if (ticks->is_array() && !ticks->empty()) {
                    T dates;
                    for (const Json& tick : *ticks) {
                        if (!tick.is_number_integer()) Mismatch("ticks", tick);
                        if (!OnTheCalendar(tick, 0)) return;
                        dates.push_back(DateTime(tick.get<std::int64_t>()));
                    }
                    value = std::move(dates);
                }
            }
        } else if constexpr (IsMap<T>::value) {
            if constexpr (std::is_same_v<typename IsMap<T>::Value, DateTime>) {
                if (ticks->is_object() && !ticks->empty()) {
                    T dates;
                    for (const auto& [key, tick] : ticks->items()) {
                        if (!tick.is_number_integer()) Mismatch("ticks", tick);
                        if (!OnTheCalendar(tick, 0)) return;
                        dates[KeyFrom<typename IsMap<T>::Key>(key)] = DateTime(tick.template get<std::int64_t>());
                    }
                    value = std::move(dates);
                }
            }
        }
    }
};

template <class T>
concept IsRecordType = requires(T& record, FieldWriter& writer) { record.Fields(writer); };

}  // namespace detail

template <class T>
Json Write(const T& value) {
    return detail::WriteValue(value, true);
}

namespace detail {

template <class T>
Json WriteValue(const T& value, bool mirrorDates) {
    if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return Json(value.ToIso());
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return Json(value);
    } else if constexpr (IsOptional<T>::value) {
        return value ? WriteValue(*value, mirrorDates) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        for (const auto& item : value) array.push_back(WriteValue(item, mirrorDates));
        return array;
    } else if constexpr (IsMap<T>::value) {
        Json object = Json::object();
        for (const auto& [key, item] : value) object[KeyText(key)] = WriteValue(item, false);
        return object;
    } else {
        static_assert(IsRecordType<T>, "a saved type needs `void Fields(auto& field)`");
        Json object = Json::object();
        FieldWriter writer{object, mirrorDates};
        const_cast<T&>(value).Fields(writer);
        return object;
    }
}

}  // namespace detail

template <class T>
void Read(const Json& json, T& out) {
    using detail::Mismatch;
    if constexpr (std::is_same_v<T, Json>) {
        out = json;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) Mismatch("a bool", json);
        out = json.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (json.is_null()) out.clear();
        else if (!json.is_string()) Mismatch("a string", json);
        else out = json.get<std::string>();
    } else if constexpr (std::is_same_v<T, DateTime>) {
        if (!json.is_string()) Mismatch("a date", json);
        const auto date = DateTime::Parse(json.get<std::string>());
        if (!date) Mismatch("a date", json);
        out = *date;
    } else if constexpr (std::is_enum_v<T>) {
        if (!json.is_number_integer()) Mismatch("an enumerator", json);
        out = static_cast<T>(json.get<std::underlying_type_t<T>>());
    } else if constexpr (std::is_integral_v<T>) {
        if (json.is_number_integer()) {
            if constexpr (std::is_signed_v<T>) {
                const auto value = json.get<std::int64_t>();
                if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
                    Mismatch("a number in range", json);
                out = static_cast<T>(value);
            } else {
                out = json.get<T>();
            }
        } else if (json.is_number_float() && detail::IsWholeIn<T>(json.get<double>())) {
            out = static_cast<T>(json.get<double>());
        } else {
            Mismatch("an integer", json);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) Mismatch("a number", json);
        out = json.get<T>();
    } else if constexpr (detail::IsOptional<T>::value) {
        if (json.is_null()) {
            out.reset();
        } else {
            typename detail::IsOptional<T>::Item item{};
            Read(json, item);
            out = std::move(item);
        }
    } else if constexpr (detail::IsVector<T>::value) {
        if (json.is_null()) {
            out.clear();
            return;
        }
        if (!json.is_array()) Mismatch("a list", json);
        T items;
        for (const Json& element : json) {
            typename detail::IsVector<T>::Item item{};
            Read(element, item);
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (detail::IsMap<T>::value) {
        if (json.is_null()) {
            out.clear();
            return;
        }
        if (!json.is_object()) Mismatch("a dictionary", json);
        T items;
        for (const auto& [key, element] : json.items()) {
            typename detail::IsMap<T>::Value item{};
            Read(element, item);
            items[detail::KeyFrom<typename detail::IsMap<T>::Key>(key)] = std::move(item);
        }
        out = std::move(items);
    } else {
        static_assert(detail::IsRecordType<T>, "a read type needs `void Fields(auto& field)`");
        if (json.is_null()) return;
        if (!json.is_object()) Mismatch("a record", json);
        detail::FieldReader reader{json};
        out.Fields(reader);
    }
}

/// Parses a JSON text, which may come from outside. Throws `ReadError` for a text that is not JSON or that nests
/// deeper than any record does.
inline Json ParseText(std::string_view text) {
    if (!engine::NestsWithin(text)) throw ReadError(fmt::format("nested more than {} deep", engine::kDeepestJson));
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw ReadError(error.what());
    }
}

/// Parses a JSON text into a new T. Throws `ReadError` for a text that is not JSON or does not fit.
template <class T>
T Parse(std::string_view text) {
    const Json json = ParseText(text);
    T value{};
    Read(json, value);
    return value;
}

/// The compact JSON text of a value.
template <class T>
std::string Dump(const T& value) {
    return Write(value).dump();
}

}  // namespace app::json
