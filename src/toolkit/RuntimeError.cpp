/*
 * Builds an error's message from its kind's name and an optional detail: Overflow with detail "x"
 * gives "Overflow: x", and an empty detail adds nothing.
 */
#include "RuntimeError.h"

namespace toolkit {

const char *errorKindName(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::Overflow:
        return "Overflow";
    case ErrorKind::FloatingPoint:
        return "Floating-point error";
    case ErrorKind::NoSuchElement:
        return "Element array has no such element";
    }
    // Reached only for a value outside the three enumerators.
    return "Run-time error";
}

RuntimeError::RuntimeError(ErrorKind kind, const std::string &detail)
    : std::runtime_error(std::string(errorKindName(kind)) + (detail.empty() ? "" : ": " + detail)),
      m_kind(kind)
{
}

} // namespace toolkit
