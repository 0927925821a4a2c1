#pragma once
// What the modules of the suite use of the accounting-postings data module of
// the transactions module (registered as "TnDovraDMDOVRALCTOCTB" by the
// library nDovraPkPb): they create it by class name and drive it through this
// contract, without linking that library.
//
//   auto* dm = CriarDMComo<TnDMContabilizacaoDovra>("TnDovraDMDOVRALCTOCTB", nullptr, "TribContaReceber");
//   dm->FGeraContabilizacao = gcContaReceber;
//   dm->npqPowerParam.AddParam("pNumeroDcto", TnTipoParam::String, "Documento");
//   dm->Param("pCodigoEscrit").SetAsInteger(1); ...
//   dm->GerarContabilizacao();
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include <QString>
#include <QStringList>

// Kind of the document whose accounting postings are generated.
enum TnGerarContabilizacao : quint8 {
    gcContaReceber = 0,
    gcContaPagar = 1,
    gcRecebimento = 2,
    gcPagamento = 3,
    gcMovimentacao = 4,
    gcFaturamento = 5,
    gcVendas = 6,
    gcEmpreendimento = 7,
    gcNotaEntrada = 8,
};

class NSUITE_EXPORT TnDMContabilizacaoDovra : public TnDMClientDataSet {
public:
    // Creates the common parameters of the panel: pCodigoEscrit (integer),
    // pCodigoCliente (integer), pDataEmissao (date) and pValor (float). The
    // caller adds the document's key (pNumeroDcto, pCodigoCabecalho,
    // pSerieNS and pNumeroNS as the kind needs).
    TnDMContabilizacaoDovra();
    ~TnDMContabilizacaoDovra() override;

    // Kind of the document (set by the caller before each use).
    TnGerarContabilizacao FGeraContabilizacao = gcContaReceber;
    // False: GerarContabilizacao raises nothing; its failure is kept in
    // UltimoErro() and nothing of it is written.
    bool FExibirExcessao = true;
    // The parameter panel of the module.
    TnpqPowerParam npqPowerParam;
    TnParamItem& Param(const QString& nome) { return npqPowerParam.Param(nome); }

    // Loads the stored postings of the document named by the parameters into
    // the module's dataset.
    virtual void CarregarContabilizacao() = 0;
    // Writes the document's postings (replacing those stored before) within
    // the caller's transaction.
    virtual void GerarContabilizacao() = 0;
    // Message of the last failure that FExibirExcessao kept quiet (empty when
    // the last generation succeeded).
    const QString& UltimoErro() const { return m_ultimoErro; }
    // Warnings (level 1) of the last generation that wrote nothing and did
    // not fail, for the caller to show: a document whose postings this
    // edition does not generate here.
    const QStringList& Avisos() const { return m_avisos; }

protected:
    QString m_ultimoErro;
    QStringList m_avisos;
};
