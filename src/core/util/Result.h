#pragma once
#include <string>
#include <utility>
#include <variant>

namespace beamlab {

/// Why an operation on outside input (a file, a setting, typed text) failed: one line the user
/// reads as it is, already in the language the caller asked for.
struct Failure {
    std::string message;
};

/// The one way an operation on outside input reports: its value, or a Failure. [[nodiscard]], so
/// a dropped error is a compiler warning.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    /// The failure's message; empty when the operation succeeded.
    const std::string& message() const {
        static const std::string none;
        return ok() ? none : std::get<1>(m_state).message;
    }
    const Failure& failure() const { return std::get<1>(m_state); }

private:
    std::variant<T, Failure> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failed(true), m_failure(std::move(failure)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return m_failure.message; }
    const Failure& failure() const { return m_failure; }

private:
    bool m_failed = false;
    Failure m_failure;
};

}  // namespace beamlab
