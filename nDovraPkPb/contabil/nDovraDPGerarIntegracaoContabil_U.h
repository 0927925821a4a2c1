#pragma once
// Regeneration of the accounting preview of one office and period: keeps the
// kinds of origin whose module posts to accounting, optionally deletes what
// is stored for them in the period, and generates it again (billing, and in
// edition 0 receivables and receipts, through the billing module's
// accounting process; every other kind through the transactions module's
// engine at the preview destination), all in one transaction.
#include "registration/nDMPowerParam.h"
#include "contabil/nContabilizacaoDovra.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TnDovraDPGerarIntegracaoContabil : public TnDMPowerParam {
public:
    void AntesConfigurar(TnFormProcesso* form) override;
    void Executar() override;

    // The kinds offered for the program's modules, as "Caption=value".
    static QStringList OpcoesContabilizacaoGerarByModulo(const QSet<int>& modulos);
    static QString MsgNaoContabiliza();   // after "Módulo Vendas: " and the like
    static QString MsgSucesso();

    // Engine messages into `arvore`: in edition 0 under a root line; the
    // first and the last under the root, a detail line under the line before
    // it, any other line at the top level.
    static void MostrarMensagensMotor(TnMsgTree& arvore, const QList<TnMensagemContabilizacao>& mensagens, bool comRaiz);

    // The selected kinds the office's configuration lets post, in
    // selection order.
    QList<int> FGerar;
    // Kinds for the engine.
    QList<int> FGerarDovra;
    // Options for the billing module's process ("0" billing, "1"
    // receivables, "2" receipts, ';'-separated, in the order met).
    QString FGerarFin;

private:
    void filtrarTipos();
    void separar();
    void excluirExistentes();
    void gerarFin();
    void gerarDovra();
    // CONTABILIZA of a configuration table for the office (0 when missing).
    int contabiliza(const QString& tabela) const;

    int FCodigoEscrit = 0;
    QDate FDataInicial, FDataFinal;
    bool FDeletarExistente = false;
    int FContabilizarFinDovra = -1;
    int FContabilizarInc = -1;
};
