#pragma once
// The callable shapes game code hands around: no arguments, one text, one text with an answer.
#include <functional>
#include <string>

using Callback = std::function<void()>;
using TextCallback = std::function<void(const std::string&)>;
using TextPredicate = std::function<bool(const std::string&)>;
