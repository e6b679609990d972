// The one base of the program's failures and the one way of turning a caught failure into the
// text the operator sees. It sits at the bottom layer so device stand-ins derive from it too.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <exception>

// PdvError: what the database layer, the datasets, the devices, the files and the screens' rules
// throw when they fail. message() is the system's own text, unchanged, so handlers can show it or
// search it ("KEY VIOLATION", "Não existe caixa aberto!"); what() is the same text in UTF-8.
// Derive a class only where a handler must tell that failure apart from the others.
class PdvError : public std::exception {
public:
    explicit PdvError(const QString &message);
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// EConvertError: a text or value that does not convert ("'12A' is not a valid integer value",
// "Invalid argument to date encode"), for the handlers that let a half-typed entry pass.
class EConvertError : public PdvError {
public:
    using PdvError::PdvError;
};

// The text shown for a caught failure: message() of the program's own, what() (UTF-8) of any
// other std::exception, "Erro desconhecido." for anything else. Never throws; an empty pointer
// gives an empty text.
QString errorText(std::exception_ptr e = std::current_exception());
QString errorText(const std::exception &e);
