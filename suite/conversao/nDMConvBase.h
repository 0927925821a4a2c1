#pragma once
// The database-conversion module that a conversion of old tables runs in:
// table tests, backup copies, drops and a progress report. The schema
// declares no foreign keys and keeps its indexes, so the constraint and
// index operations of the conversions (written for the Firebird server) do
// nothing here.
#include "nSuiteGlobal.h"
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class TnClientDataSet;

class NSUITE_EXPORT TnDMConvBase {
public:
    virtual ~TnDMConvBase() = default;

    // True when the table exists (letter case ignored); with a column name,
    // when the table has that column.
    bool TabelaCampoExiste(const QString& tabela, const QString& campo = QString()) const;
    // One connection serves the program: nothing to reconnect.
    void Reconectar(int /*tentativas*/, bool /*flag*/) {}
    // No foreign keys, primary keys stay with their table: nothing to do.
    void CriarCONSTRAINTS(const QString&, const QString&, const QString&, const QString&, const QString&) {}
    void DeletarCONSTRAINTS(const QString&, const QString&) {}
    void DeletarPRIMARYKEY(const QString&, const QString&) {}
    // Keeps a copy of the table, with its rows, as the table's name followed
    // by "BACKUP"; false when the table does not exist. Raises EnException
    // when the copy already exists (a drop would then lose the table's rows).
    bool CriarBackupTabela(const QString& tabela);
    void DeletarTabela(const QString& tabela);
    void ExecutarSQL(const QString& sql, const QVariantList& valores = {});

    // ---- progress
    void ConfigurarProgressoTotal(int inicio, int total);
    void IncProgressoParcial(const QString& texto, int passo = 0);
    int ProgressoTotal() const { return m_total; }
    const QStringList& TextosProgresso() const { return m_textos; }
    std::function<void(const QString&)> OnProgresso;

private:
    int m_total = 0;
    QStringList m_textos;
};

// Fields of the association list of TnFonteContaEscrit.
namespace campos::ContaEscrit {
inline const QString CodigoBanco = QStringLiteral("CodigoBanco");
inline const QString NumeroAgencia = QStringLiteral("NumeroAgencia");
inline const QString NumeroConta = QStringLiteral("NumeroConta");
inline const QString DigitoConta = QStringLiteral("DigitoConta");
inline const QString CodigoEscrit = QStringLiteral("CodigoEscrit");
} // namespace campos::ContaEscrit

// What a dialog that associates the bank accounts of the cash accounts with
// offices gives the conversion: its association list, one row per bank
// account with CodigoBanco, NumeroAgencia, NumeroConta (text), DigitoConta
// (text) and CodigoEscrit.
class NSUITE_EXPORT TnFonteContaEscrit {
public:
    virtual ~TnFonteContaEscrit() = default;
    virtual TnClientDataSet* ListaContaEscrit() = 0;
};
