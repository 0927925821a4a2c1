#pragma once
// Makes room for the offices among the person codes up to 9999: when there
// are more offices than free codes up to 9999, the user names that many
// clients with codes up to 9999 and each is renumbered to the first free
// code from 10000 upward (TTarvoDPTrocarCliente). The renumberings are
// appended to the integration file of the financial and transactions
// modules, all in one transaction.
#include "registration/nDMPowerParam.h"
#include <memory>

class TnClientDataSet;

class TTarvoDPEscritorioCliente : public TnDMPowerParam {
public:
    TTarvoDPEscritorioCliente();
    ~TTarvoDPEscritorioCliente() override;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    // Closing runs the transfer unless it ran.
    void AoFecharForm() override;

    // Fills the table with one empty row per client still needed (none when
    // the free codes up to 9999 are enough) and tells the user how many.
    // Returns the number of rows.
    int PrepararTabela();
    // The clients to transfer: one integer field CodigoCliente.
    TnClientDataSet* FMemTable() const { return m_tabela.get(); }
    // True once the transfer has run.
    bool FExecutou = false;

    // Offices less the free codes up to 9999 (0 when enough are free).
    static int ClientesNecessarios();

private:
    void Transferir();
    std::unique_ptr<TnClientDataSet> m_tabela;
};
