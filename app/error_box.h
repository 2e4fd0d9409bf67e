#pragma once
#include <string>

#include <QString>

namespace tw::app {

// The error box's text: the error's own, with a full stop when it ends in a letter or digit.
QString ErrorBoxText(const std::string& what);

}  // namespace tw::app
