#pragma once
// Lists every distinct bank account (bank, branch, account, check digit) of
// the cash accounts and asks to which office each belongs. It writes nothing
// to the database: the answers become the association list nContaEscrit,
// which the conversion of the old financial tables reads.
#include "registration/nDMPowerParam.h"
#include "conversao/nDMConvBase.h"
#include <memory>

class TnClientDataSet;

class TnDPDadosBancariosPessoaContaBanc : public TnDMPowerParam, public TnFonteContaEscrit {
public:
    TnDPDadosBancariosPessoaContaBanc();
    ~TnDPDadosBancariosPessoaContaBanc() override;

    QString GetFormClass() const { return QStringLiteral("TnFrmDPDadosBancariosPessoaContaBanc"); }
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    // Loads one row per distinct bank account of the cash accounts.
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // Closing builds the list; a row without office keeps the form open.
    void AoFecharForm() override;

    // The grid's rows: CodigoBanco, NumeroAgencia, NumeroConta, DigitoConta
    // (read-only) and CODIGOESCRIT, with the descriptions NomeBanco,
    // NomeAgencia and Nome. An office that does not exist is refused and
    // cleared.
    TnClientDataSet* kbmMemTable() const { return m_tabela.get(); }
    // The association list: CodigoBanco, NumeroAgencia, NumeroConta (text),
    // DigitoConta and CodigoEscrit, one row per bank account.
    TnClientDataSet* nContaEscrit() const { return m_lista.get(); }
    TnClientDataSet* ListaContaEscrit() override { return m_lista.get(); }
    // The association list has been built.
    bool FGravouCDS = false;

    // Builds the association list from the rows; every row needs an office.
    void GravaDadosCDS();
    // Closes the form when there is no bank account; with one office only,
    // assigns it to every bank account, builds the list and closes.
    void DoPaint();

private:
    std::unique_ptr<TnClientDataSet> m_tabela;
    std::unique_ptr<TnClientDataSet> m_lista;
    bool m_verificarEscrit = true;
};
