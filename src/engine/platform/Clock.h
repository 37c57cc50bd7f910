#pragma once
#include <string>

namespace engine {

// The local date and time as text, in the general format "YYYY/MM/DD HH:MM:SS".
std::string LocalDateTimeText();

}  // namespace engine
