#pragma once

#include <string>
#include <vector>

namespace webbackend {

// Hands each picture to the page once, as RGBA pixels made from its pixel table, and names it by
// a number from then on.
class PictureLibrary
{
public:
    // The picture's number, defining it on the page the first time it is asked for.
    int pictureId(const std::string &name);

private:
    std::vector<std::string> m_defined;
};

} // namespace webbackend
