#pragma once
// Accounting postings (DOVRALCTOCTB) of one document: the registration the
// accounting preview shows, and the generation of a document's postings.
#include "transacoes/nDMContabilizacaoDovra.h"
#include "data/nSQLDataSet.h"
#include <QDate>
#include <QList>
#include <QString>

class TnDovraDMDOVRALCTOCTB : public TnDMContabilizacaoDovra {
public:
    // One posting to be written: a debit or a credit account, never both.
    struct TLancamentoCtb {
        QDate Data;
        qint64 ContaDebito = 0;
        qint64 ContaCredito = 0;
        Decimal Valor;
        int CodigoHistCtb = 0;
        QString Complemento;
    };

    void CarregarContabilizacao() override;
    void GerarContabilizacao() override;

    // On its form the managerial postings of the current posting are docked
    // below it (TnDovraDMDovraLctoGer, instance suffix SufixoGerencial()).
    void DepoisConfigurar(TnFormRegistro* form) override;
    void nClientDataSetAfterOpen(TnClientDataSet& ds) override;
    static QString SufixoGerencial();

protected:
    void PrepararSQL() override;

private:
    // The link table of the document's kind and the condition on its key
    // columns (alias L); false when the parameters do not name a document.
    struct TVinculo {
        QString Tabela;
        QStringList Colunas;
        QVariantList Valores;
    };
    bool vinculoDocumento(TVinculo& v);
    QList<TLancamentoCtb> montarLancamentos(const TVinculo& v);
    QList<TLancamentoCtb> montarContaReceber(int escrit, const QString& documento);
    void excluirLancamentos(int escrit, const TVinculo& v);
    void gravar();
};
