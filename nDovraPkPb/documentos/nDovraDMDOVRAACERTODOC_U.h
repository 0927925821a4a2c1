#pragma once
// Documents attached to a transaction (DOVRAACERTODOC): any file, kept whole
// with its name and a comment, numbered within the transaction. The rows are
// read without the files' contents; a file is read when asked (Arquivo).
#include "registration/nDMClientDataSet.h"
#include <QByteArray>

class TnDovraDMDOVRAACERTODOC : public TnDMClientDataSet {
public:
    QString ChavePrimaria() override { return QStringLiteral("CODIGOESCRIT;CODIGOACERTO;CODIGOVENDADOC"); }
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    // The documents of one transaction (code 0: those entered before the
    // transaction had a code); new rows take its office and code.
    void Transacao(int codigoEscrit, int codigoAcerto);
    int CodigoEscrit() const { return m_escrit; }
    int CodigoAcerto() const { return m_acerto; }
    // The current row's file: the one loaded into the row, else the stored
    // one read now.
    QByteArray Arquivo() const;
    // Puts a file into the current row (name and contents).
    void CarregarArquivo(const QString& nomeArquivo, const QByteArray& conteudo);
    // The rows held under code 0 take `codigoAcerto` (inside the saving
    // transaction of the transaction that received it) and are stored.
    void GravarComCodigo(int codigoAcerto);

protected:
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;

private:
    int m_escrit = 0;
    int m_acerto = 0;
};

class TnDovraDCDOVRAACERTODOC : public TnDMClientDataSet {
public:
    QString ChavePrimaria() override { return QStringLiteral("CODIGOESCRIT;CODIGOACERTO;CODIGOVENDADOC"); }
};

// The consult view of the transactions; those of the operation types the
// user may not read are left out (a bound condition of the selection).
class TnDovraDCDovraAcerto : public TnDMClientDataSet {
public:
    QString ChavePrimaria() override { return QStringLiteral("CODIGOESCRIT;CODIGOACERTO"); }
    QString PegarVerificaSelecao() override;
    // The operation types (1 receipt, 2 payment, 3 movement) the user may
    // not read.
    static QList<int> FinalidadesSemLeitura();
protected:
    void PrepararSQL() override;
};
