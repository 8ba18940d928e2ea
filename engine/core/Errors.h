#pragma once
// Errors the engine and the game raise. The frame loop catches every std::exception thrown
// from a callback or job, logs its what() and goes on with the next callback.
#include <stdexcept>
#include <string>

namespace engine {

// A wrong argument; what() is the argument's name ("goods", "item", ...).
class ArgumentError : public std::invalid_argument {
public:
    explicit ArgumentError(const std::string& argumentName) : std::invalid_argument(argumentName) {}
    std::string ArgumentName() const { return what(); }
};

// An operation not allowed in the current state; what() is a short text ("Too much clients").
class InvalidOperationError : public std::logic_error {
public:
    explicit InvalidOperationError(const std::string& text) : std::logic_error(text) {}
};

// A scene reference that was never set or is gone; what() is the field's name ("_camera").
class MissingReferenceError : public std::runtime_error {
public:
    explicit MissingReferenceError(const std::string& fieldName) : std::runtime_error(fieldName) {}
};

// A cancelled wait: the code after the wait never runs.
class OperationCanceledError : public std::runtime_error {
public:
    OperationCanceledError() : std::runtime_error("The operation was canceled.") {}
};

}  // namespace engine
