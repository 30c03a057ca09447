#pragma once

#include <stdexcept>
#include <string>

namespace toolkit {

enum class ErrorKind {
    Overflow,
    FloatingPoint,
    NoSuchElement,
};

// The one error a handler can meet. It ends the handler at once; the backend reports it and
// ends the program.
class RuntimeError : public std::runtime_error
{
public:
    RuntimeError(ErrorKind kind, const std::string &detail);

    ErrorKind kind() const { return m_kind; }

private:
    ErrorKind m_kind;
};

const char *errorKindName(ErrorKind kind);

} // namespace toolkit
