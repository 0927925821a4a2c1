#pragma once
// Exceptions raised by the framework and by the business code.
#include "core/nGlobal.h"
#include <QString>
#include <QStringList>
#include <exception>
#include <string>

// Base of every exception with a user-facing (Portuguese) message.
class NFW_EXPORT EnException : public std::exception {
public:
    explicit EnException(QString message) : m_msg(std::move(message)), m_std(m_msg.toStdString()) {}
    const QString& Message() const { return m_msg; }
    const char* what() const noexcept override { return m_std.c_str(); }
private:
    QString m_msg;
    std::string m_std;
};

// Validation error bound to a dataset field: stops the save and leaves the
// row as it was. `FieldName` names the field (the form focuses it).
class NFW_EXPORT EnField : public EnException {
public:
    EnField(QString fieldName, QString message)
        : EnException(std::move(message)), m_field(std::move(fieldName)) {}
    // Message with %s / %d / %1 style arguments, filled in order.
    EnField(QString fieldName, const QString& format, const QStringList& args);
    const QString& FieldName() const { return m_field; }
private:
    QString m_field;
};

// Validation error bound to a process parameter.
class NFW_EXPORT EnParam : public EnException {
public:
    EnParam(QString paramName, QString message)
        : EnException(std::move(message)), m_param(std::move(paramName)) {}
    const QString& ParamName() const { return m_param; }
private:
    QString m_param;
};

// Silent cancellation of an operation (shown to no one).
class NFW_EXPORT EAbort : public EnException {
public:
    EAbort() : EnException(QStringLiteral("Operação cancelada")) {}
};
[[noreturn]] NFW_EXPORT void Abort();

// Database errors. The message is the user's (Portuguese); the database's
// own text and the statement are kept apart in Detalhe, for the log and for
// what() (a test's report), and never shown in a dialog.
class NFW_EXPORT EnDatabaseError : public EnException {
public:
    using EnException::EnException;
    EnDatabaseError(QString message, QString detalhe);
    const QString& Detalhe() const { return m_detalhe; }
    const char* what() const noexcept override { return m_whatDetalhe.empty() ? EnException::what() : m_whatDetalhe.c_str(); }
private:
    QString m_detalhe;
    std::string m_whatDetalhe;
};

// A row the database refused because its key (or another unique column)
// is taken: "Já existe um registro com este código." A unit with a message
// of its own for the case catches this one.
class NFW_EXPORT EnChaveDuplicada : public EnDatabaseError {
public:
    using EnDatabaseError::EnDatabaseError;
};

// A save refused because a row it changes or deletes is no longer as it was
// read: another save changed or removed it since. Nothing was written; the
// forms offer to bring in the record as it is stored now.
class NFW_EXPORT EnRegistroAlterado : public EnException {
public:
    // "Registro alterado por outro usuário. Atualize os dados e tente novamente."
    EnRegistroAlterado();
    explicit EnRegistroAlterado(QString message) : EnException(std::move(message)) {}
};

// Arithmetic that cannot give an exact result: a Decimal beyond its range,
// a division by zero, a double that is no number.
class NFW_EXPORT EnArithmeticError : public EnException {
public:
    using EnException::EnException;
};

// A parameter looked up by name does not exist (selection, process panel).
class NFW_EXPORT EnParamNaoEncontrado : public EnException {
public:
    explicit EnParamNaoEncontrado(const QString& name);
};

// A class name that the registry does not know.
class NFW_EXPORT EnClasseNaoRegistrada : public EnException {
public:
    explicit EnClasseNaoRegistrada(const QString& name);
};

// Fills "%s"/"%d"/"%f" placeholders (Delphi Format style) in order.
NFW_EXPORT QString FormatarTexto(const QString& format, const QStringList& args);
