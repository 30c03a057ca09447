#pragma once

#include <string>

namespace win32backend {

// The program keeps text in UTF-8; Windows takes it in UTF-16, which holds every file name.
std::wstring toWide(const std::string &utf8);
std::string toUtf8(const std::wstring &wide);

} // namespace win32backend
