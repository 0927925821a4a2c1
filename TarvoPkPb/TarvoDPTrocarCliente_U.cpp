#include "TarvoDPTrocarCliente_U.h"
#include "pessoas/nTrocarCodigoPessoa.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "campos/ESCRITORIO.h"

N_REGISTRAR_CLASSE(TTarvoDPTrocarCliente);

namespace {
const QString kOrigem = QStringLiteral("pCodigoCliente");
const QString kDestino = QStringLiteral("pCodigoClienteDest");
}

TTarvoDPTrocarCliente::TTarvoDPTrocarCliente() = default;
TTarvoDPTrocarCliente::~TTarvoDPTrocarCliente() = default;

void TTarvoDPTrocarCliente::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    FExibeMsg = true;
}

void TTarvoDPTrocarCliente::DataModuleDestroy()
{
    TnDMPowerParam::DataModuleDestroy();
    FTrocarCodigo.reset();
}

void TTarvoDPTrocarCliente::CopiarEscritorio(int antigo, int novo)
{
    if (antigo == novo) throw EnException(QStringLiteral("Códigos de origem e destino devem ser diferentes!"));
    if (PegarTemRegistro(QStringLiteral("PESSOAFINANCEIRO"), TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {novo})))
        throw EnException(QStringLiteral("Código de destino já existente. Favor escolher outro código!"));
    auto& con = nDMConexao();
    // The office's financial person: the office's company, establishment
    // and name, the tax id of the person that had the old code.
    con.ExecuteDirect(QStringLiteral(
        "insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, NOME, APELIDO, "
        "TIPOINSCFEDERAL, INSCFEDERAL, DTCADASTRO, SEQUENCIA, INSCRESTAD, INSCRMUNIC, OBSERVACAO) "
        "select CAST(? AS INTEGER), ES.CODIGOEMPRESA, ES.CODIGOESTAB, NULL, ES.NOMEESCRIT, ES.NOMEESCRIT, "
        "COALESCE(PF.TIPOINSCFEDERAL, 1), COALESCE(PF.INSCFEDERAL, ''), CURRENT_DATE, 0, NULL, NULL, NULL "
        "from ESCRITORIO ES left join PESSOAFINANCEIRO PF on (PF.CODIGOPESSOAFIN = ES.CODIGOESCRIT) "
        "where ES.CODIGOESCRIT = ?"),
        {novo, antigo});
    // Bank accounts, the office row and the cheques, every column named.
    CopiarLinhasTabela(QStringLiteral("PESSOACONTABANC"), QStringLiteral("CODIGOPESSOAFIN"), antigo, novo, false);
    CopiarLinhasTabela(QStringLiteral("ESCRITORIO"), QStringLiteral("CODIGOESCRIT"), antigo, novo, false);
    CopiarLinhasTabela(QStringLiteral("DOVRACHEQUE"), QStringLiteral("CODIGOESCRIT"), antigo, novo, false);
    // The office's dependent tables.
    TnCopiarTabelas copiar;
    copiar.AddEntityByTable(QStringLiteral("ESCRITORIO"), false);
    copiar.Clear();
    copiar.SetarValorFiltro(QStringLiteral("CodigoEscrit"), antigo, novo);
    copiar.Executar(false, false, true);
}

void TTarvoDPTrocarCliente::Executar()
{
    TnDMPowerParam::Executar();
    if (FExibeMsg && !nConfirmar(QStringLiteral("Confirma Troca de Código?"))) return;
    const int antigo = Param(kOrigem).GetAsInteger();
    const int novo = Param(kDestino).GetAsInteger();

    // The Firebird index IXPESSOAFININSCFEDERALSEQ is switched off around
    // the renumbering there; ours is not unique, so nothing is switched.
    auto& con = nDMConexao();
    con.StartTransaction();
    bool escritorio = false;
    try {
        // Person codes are one number space: whether the old code is an
        // office and whether the new one is free are asked under its lock,
        // inside the transaction that renumbers, so another desktop's change
        // of either code (or a new person) waits for this one.
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN"));
        escritorio = !PegarValorCampo(campos::ESCRITORIO::Tabela, campos::ESCRITORIO::CODIGOESCRIT,
                                      TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {antigo}))
                          .isNull();
        if (escritorio) CopiarEscritorio(antigo, novo);
        if (!FTrocarCodigo)
            FTrocarCodigo = std::make_unique<TnTrocarCodigoPessoaFinanceiro>(antigo, novo, escritorio);
        else
            FTrocarCodigo->Clear(antigo, novo, escritorio);
        FTrocarCodigo->Executar();
        con.Commit();
    } catch (...) {
        con.RollBack();
        throw;
    }
    if (escritorio)
        Msg(ntMsgConfirmacao, QStringLiteral("Escritório %1 renumerado para %2.").arg(antigo).arg(novo));
    Msg(ntMsgConfirmacao, QStringLiteral("Concluído!"));
}
