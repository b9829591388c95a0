#pragma once
#include <string>

#include <QString>

namespace platform {

// Text that another program chose (an error message, who holds an inhibitor
// and why), cut to a length a person reads: a service may send a megabyte.
std::string outsideText(const QString& text);

}  // namespace platform
