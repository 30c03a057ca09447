#pragma once

#include "CheckedArithmetic.h"
#include "PictureElement.h"
#include "RuntimeError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {

// A family of picture elements under one name, addressed by a 16-bit index from 0.
class ElementArray
{
public:
    explicit ElementArray(std::string name) : m_name(std::move(name)) {}

    void append(PictureElement &element) { m_elements.push_back(&element); }

    PictureElement &operator()(std::int16_t index) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_elements.size()) {
            throw RuntimeError(ErrorKind::NoSuchElement,
                               m_name + "(" + std::to_string(index) + ")");
        }
        return *m_elements[static_cast<std::size_t>(index)];
    }

    // An index worked out in 32 bits is narrowed with its range test first.
    PictureElement &at(std::int32_t index) const { return (*this)(checked::toElementIndex(index)); }

    std::size_t size() const { return m_elements.size(); }

private:
    std::string m_name;
    std::vector<PictureElement *> m_elements;
};

} // namespace toolkit
