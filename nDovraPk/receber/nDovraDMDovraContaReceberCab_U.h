#pragma once
// Receivable headers (DOVRACONTARECEBERCAB): field states, header checks, the
// instalment plan through the instalment dialog into the shared title list
// (stored with the header in its save; an unconfirmed dialog drops the post
// silently), the instalments following the header's account, their boletos
// following its boleto configuration and their promissory notes its document
// type, the offer to print them after a save, the header's accounting
// postings, and the deletion of the instalments with the header (refused
// while one has a receipt). Details: instalments "Rec", receipts "Bax",
// guarantors "Fia".
#include "core/nGanchos.h"
#include "registration/nDMClientDataSet.h"
#include "core/Decimal.h"
#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <functional>
#include <memory>

class TnListaTitulos;
class TnDMContabilizacaoDovra;
class TnrwReport;
class QWidget;

// A printout of the header's boletos or promissory notes, ready to go out:
// its report name, the report with its parameters, and its pages to a PDF
// file or through the print dialog.
struct TnImpressaoCabReceber {
    QString Nome;
    std::shared_ptr<TnrwReport> Relatorio;
    std::function<int(const QString& arquivo)> GerarPdf;
    std::function<bool(QWidget* pai)> Imprimir;
};

class TnDovraDMDovraContaReceberCab : public TnDMClientDataSet {
public:
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGOESCRIT"); }
    int PegarTipoObjeto() override { return 1; }
    void Configurar() override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;

    // True when the header is free of settlements: no receipt and no
    // settlement link of its instalments.
    bool TemRegistroBaixa();
    // "Gerar Parcelamento": the checks, the header into the title list, and
    // the instalment dialog (500 x 500); true when the list came back
    // confirmed.
    bool Parcelamento();
    // Copies the header into the shared title list.
    void CarregarTitulo(TnListaTitulos& lista);
    // Closes the instalment plan without a screen (headless callers and
    // tests); by default the generated instalments are confirmed as they are.
    static inline std::function<void(TnListaTitulos&)> ParcelamentoSemTela;

    // Text typed in the account: "0" or nothing clears it; a federal
    // registration, a description or a classification is resolved to the
    // account's code (EnField when none matches); a whole number is the code.
    void nClientDataSetCODIGOCONTASetText(const QString& texto);

    // ---- boletos and promissory notes of the stored header (office and
    // header code given), within the caller's transaction.
    // The list's titles from the stored instalments.
    void GerarTitulos(int escrit, int cab);
    void CriarBoletos(int escrit, int cab);
    void RecriarBoletos(int escrit, int cab);
    void ExcluirBoletos(int escrit, int cab);
    // After the configuration changed: cleared, the boletos go (false);
    // from one to another they are recreated, from none created (true).
    bool VerificarBoletos(int escrit, int cab, const QVariant& antiga, const QVariant& nova);
    int CriarNotaPromissoria(int escrit, int cab);
    void ExcluirPromissoria(int escrit, int cab);
    // After the document type changed: from 3 the notes go (false); to 3
    // they are made (true).
    bool VerificarNotasPromissorias(int escrit, int cab, const QVariant& antigo, const QVariant& novo);

    // ---- accounting postings of the header
    // Posts the header through the accounting module ("DovraContaReceberCab");
    // a refusal is shown as a level-1 message, never a failure.
    void GerarContabilizacaoDovra(int escrit, int cab, int pessoa, const QDate& emissao, const Decimal& valor);
    // "Integração Contábil": the header's postings on the accounting form.
    void ExibirIntegracaoContabil();
    // The accounting module of the headers, once created (null before).
    TnDMContabilizacaoDovra* DMIntegracaoCtb() const;
    // Messages of the last accounting run (level, text).
    QList<QPair<int, QString>> MensagensContabeis;

    // ---- printing
    // "Imprimir Boletos/Promissórias" is enabled: a boleto configuration or
    // a promissory note.
    bool ImpressaoHabilitada();
    // The printout of the current header: its promissory notes (type 3) or
    // the boletos of its open instalments; no report when there is nothing
    // to print.
    TnImpressaoCabReceber PrepararImpressao();
    // The boleto printout of the given parameters (pCODIGOESCRIT,
    // pCodigoBolRecibo, ... as text).
    static TnImpressaoCabReceber ImpressaoBoletos(const QMap<QString, QString>& parametros);
    // Sends a printout to ImpressaoSemTela when set, else to the print dialog.
    static void Imprimir(TnImpressaoCabReceber& imp);
    // The print button: does nothing when disabled.
    void Boletos();
    // Where the printout goes instead of the print dialog (tests, batch).
    static inline std::function<void(TnImpressaoCabReceber&)> ImpressaoSemTela;
    static QString MsgImprimir() { return QStringLiteral("Deseja imprimir os boletos/promissórias?"); }

    void DataModuleDestroy() override;

private:
    TnDMContabilizacaoDovra* CriarDMIntegracaoCtb();
    void SetarParametrosIntegracaoCtb(TnDMContabilizacaoDovra& ctb, int escrit, int cab, int pessoa, const QDate& emissao,
                                      const Decimal& valor);
    bool m_titulosPendentes = false;
    bool m_depoisGravar = false;        // a row was applied: messages and the print offer follow
    bool m_avisoContabil = false;       // the new header's accounting warnings are still to be shown
    bool FImprimirBoleto = false;
    bool m_ctbCriada = false;
};

// Lets the form call `atualizar` whenever its window is activated (the
// visual part of the header).
inline const TnGancho<void(TnFormRegistro* form, std::function<void()> atualizar)>
    GanchoAoAtivarFormReceber{"TnDovraDMDovraContaReceberCab", "AoAtivarForm"};

// Consult view of the receivable headers, newest first.
class TnDovraDCDovraContaReceberCab : public TnDMClientDataSet {
public:
    int PegarTipoObjeto() override { return 2; }
};
