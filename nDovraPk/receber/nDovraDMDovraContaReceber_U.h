#pragma once
// Instalments of a receivable (DOVRACONTARECEBER), the detail grid "Rec" of
// the receivable header: rows come only from the header's plan; due date and
// value editable while open and not from a negotiation; balance and nominal
// value follow the value until a receipt exists; the header's count and
// total, and the due date of the instalment's promissory note, follow each
// saved row inside the saving transaction.
#include "registration/nDMClientDataSet.h"
#include <memory>

class TnSujeitoContaRecPag;
class TnDeltaRecord;

class TnDovraDMDovraContaReceber : public TnDMClientDataSet {
public:
    TnDovraDMDovraContaReceber();
    ~TnDovraDMDovraContaReceber() override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGOESCRIT"); }
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetBeforeInsert(TnClientDataSet& ds) override;
    void nClientDataSetBeforeEdit(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;

    // Count and total of a header from its stored instalments, the header
    // locked first (inside a transaction).
    static void AtualizarCabecalho(int escrit, int cab);
    // The boleto of one applied instalment again (value, due date), when its
    // header has a boleto configuration; a boleto of the same configuration
    // keeps its our-number.
    static void RecriarBoleto(const TnDeltaRecord& delta);

private:
    bool cabecalhoNegociado();
    void anunciar();
    int FCodigoEscrit = 0;
    std::unique_ptr<TnSujeitoContaRecPag> FSujeitoContaRecPag;
};
