#pragma once
// Accounting postings of a document, as the registrations see them.
//
// The accounting-postings data module (class "TnDovraDMDOVRALCTOCTB") lives in
// another library: registrations create it by class name with CriarDM and
// reach it through InDMDovraLctoCtb. Registrations that show the postings of
// their current record implement IDMComIntegracaoContabil.
#include "../core/nGlobal.h"

class TnpqPowerParam;

// Kind of document whose postings are generated.
enum TnGerarContabilizacao {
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

// A registration that shows the accounting postings of its current record.
class IDMComIntegracaoContabil {
public:
    virtual ~IDMComIntegracaoContabil() = default;
    virtual void AbrirIntegracaoContabil() = 0;
};

// What the callers use of the accounting-postings data module.
class InDMDovraLctoCtb {
public:
    virtual ~InDMDovraLctoCtb() = default;
    // Kind of the document (FGeraContabilizacao).
    virtual void SetGeraContabilizacao(TnGerarContabilizacao tipo) = 0;
    // False: failures of GerarContabilizacao raise nothing (FExibirExcessao).
    virtual void SetExibirExcessao(bool exibir) = 0;
    // Its parameter panel: pCodigoEscrit, the document's key, pCodigoCliente,
    // pDataEmissao, pValor and the parameters the caller adds.
    virtual TnpqPowerParam& ParametrosContabilizacao() = 0;
    // Loads the postings of the document the parameters name.
    virtual void CarregarContabilizacao() = 0;
    // Writes the postings of that document within the caller's transaction.
    virtual void GerarContabilizacao() = 0;
    // Shows its form with the loaded postings (nothing when headless).
    virtual void MostrarContabilizacao() = 0;
};
