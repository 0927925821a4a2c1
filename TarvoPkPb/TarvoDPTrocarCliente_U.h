#pragma once
// Gives a financial person a new code. When the old code is an office, the
// office's own rows are first copied under the new code; the renumbering
// across the suite's tables is TnTrocarCodigoPessoaFinanceiro's. Other
// processes run it without its form: FExibeMsg false, the two parameters set
// as integers, Executar (or ExecutarProcesso), the parameters read back.
#include "registration/nDMPowerParam.h"
#include <memory>

class TnTrocarCodigoPessoaFinanceiro;

class TTarvoDPTrocarCliente : public TnDMPowerParam {
public:
    TTarvoDPTrocarCliente();
    ~TTarvoDPTrocarCliente() override;

    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void Executar() override;

    // Whether "Confirma Troca de Código?" is asked.
    bool FExibeMsg = true;

    // The renumbering of the last run (null before the first).
    TnTrocarCodigoPessoaFinanceiro* TrocarCodigo() const { return FTrocarCodigo.get(); }

private:
    // Copies the office `antigo` (its person, bank accounts, office row,
    // cheques and dependent tables) under `novo`.
    void CopiarEscritorio(int antigo, int novo);
    std::unique_ptr<TnTrocarCodigoPessoaFinanceiro> FTrocarCodigo;
};
