/*
 * Converts the two-valued leave answer to and from the ids and labels a question box uses, and
 * builds the shared Cancel button from those same conversions so its label and id agree with
 * textOf and idOf.
 */
#include "Screens/Shared/DialogOption.hpp"

#include <ostream>

namespace tavren::screens::shared {
OkCancelOutOfRange::OkCancelOutOfRange(std::int64_t id)
    : InvariantFailure("toEnum{OkCancel}: tag (" + std::to_string(id) + ") is outside of enumeration's range (0,1)") {}

// Any value other than 0 or 1, negatives included, throws with the id in the message.
OkCancel okCancelFromId(std::int64_t id) {
    switch (id) {
        case 0: return OkCancel::Ok;
        case 1: return OkCancel::Cancel;
        default: throw OkCancelOutOfRange(id);
    }
}

std::int32_t idOf(OkCancel answer) { return static_cast<std::int32_t>(answer); }

std::string textOf(OkCancel answer) {
    switch (answer) {
        case OkCancel::Ok: return "Ok";
        case OkCancel::Cancel: return "Cancel";
    }
    throw InvariantFailure("OkCancel outside its two values");
}

// Built once on the first call; every caller gets a reference to the same object.
const DialogOption& cancelOption() {
    static const DialogOption option{DialogOptionBinding::RejectBinding, textOf(OkCancel::Cancel),
                                     idOf(OkCancel::Cancel)};
    return option;
}

std::ostream& operator<<(std::ostream& out, DialogOptionBinding binding) {
    switch (binding) {
        case DialogOptionBinding::AcceptBinding: return out << "AcceptBinding";
        case DialogOptionBinding::NoBinding: return out << "NoBinding";
        case DialogOptionBinding::RejectBinding: return out << "RejectBinding";
    }
    return out << "DialogOptionBinding(" << static_cast<int>(binding) << ')';
}

std::ostream& operator<<(std::ostream& out, const DialogOption& option) {
    return out << "DialogOption{" << option.binding << ", \"" << option.text << "\", " << option.optionId << '}';
}

std::ostream& operator<<(std::ostream& out, OkCancel answer) { return out << textOf(answer); }
}  // namespace tavren::screens::shared
