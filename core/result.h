// The answer of an operation whose failure the caller must show or act on.
#pragma once

#include <QtCore/QString>

#include <optional>
#include <utility>

// The refusal of a Result: the system's text to show, unchanged.
struct Failure {
    explicit Failure(QString text) : message(std::move(text)) {}
    QString message;
};

// Result<T>: a value, or the text the operator must read. A business refusal ("Não existe caixa
// aberto!") comes back as one instead of an exception thrown across layers or an empty-or-not
// text; failures of the engine or of a device still throw. Reading value() of a refusal is a
// programming fault.
template <typename T = void>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_message(std::move(failure.message)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T *operator->() const { return &*m_value; }
    // Empty when ok.
    QString message() const { return m_message; }

private:
    std::optional<T> m_value;
    QString m_message;
};

// Result<>: done, or the text the operator must read.
template <>
class Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_ok(false), m_message(std::move(failure.message)) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    QString message() const { return m_message; }

private:
    bool m_ok = true;
    QString m_message;
};
