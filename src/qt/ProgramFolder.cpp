/*
 * Returns Qt's application folder path as a UTF-8 std::string.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>

namespace qtbackend {

std::string programFolder()
{
    return QCoreApplication::applicationDirPath().toStdString();
}

} // namespace qtbackend
