#include "nDovraDMDOVRACONTA_U.h"
#include "registration/nMotivoAcao.h"
#include "campos/DOVRACONTA.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "transacoes/DovraMensagens.h"
#include "campos/VERSAO.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRACONTA);

namespace C = campos::DOVRACONTA;

namespace {
bool editando(const TnClientDataSet* ds)
{
    return ds->State() == TnDataSetState::Edit || ds->State() == TnDataSetState::Insert;
}
bool mesmoValor(const QVariant& a, const QVariant& b)
{
    const bool na = a.isNull() || !a.isValid(), nb = b.isNull() || !b.isValid();
    if (na || nb) return na == nb;
    return TnDMConexao::ParaBind(a).toString() == TnDMConexao::ParaBind(b).toString();
}
} // namespace

TnDovraDMClassificado::TnDefClassificado TnDovraDMDOVRACONTA::Definicao() const
{
    return {QStringLiteral("DOVRACFGCONTA"), QStringLiteral("DovraConta"), C::CODIGOCONTA, C::CLASSIFCONTA,
            C::TIPOCONTA, QStringLiteral("TnSujeitoConta")};
}

QList<QPair<QString, QString>> TnDovraDMDOVRACONTA::ClassesDetalhe()
{
    return {{QStringLiteral("TnDovraDMDovraContaCusto"), QStringLiteral("_DovraConta")},
            {QStringLiteral("TnDovraDMDOVRACONTARATEIORESTR"), QStringLiteral("_DovraConta")},
            {QStringLiteral("TnDovraDMDovraContaTabelaCtb"), QStringLiteral("_DovraContaTabCtb")}};
}

void TnDovraDMDOVRACONTA::DepoisConfigurar(TnFormRegistro* form)
{
    TnDovraDMClassificado::DepoisConfigurar(form);
    if (!form) return;
    for (const auto& [classe, sufixo] : ClassesDetalhe())
        if (nClasseRegistrada(classe)) form->CriarDetalhe(classe, C::CODIGOCONTA, sufixo);
    if (!PegarTemRegistro(QStringLiteral("DOVRACFGCONTA"))) {
        for (TnActionForm a : {nActFInserir, nActFExcluir, nActFConsultar, nActFGravar, nActFCancelar, nActFImprimir}) {
            form->ConfigurarActionForm(a, false);
            MotivoActionForm(form, a, nDovraSFaltaConfigPlanoContas);
        }
        nShowMessage(nDovraSFaltaConfigPlanoContas);
    }
    const QVariant versao = PegarValorCampo(campos::VERSAO::Tabela, campos::VERSAO::DADO,
                                            TnCondicao(QStringLiteral("CHAVE = ?"), {QStringLiteral("J")}));
    if (!versao.isNull() && versao.isValid()) {
        const TnCondicao filtro = FiltroContaBancaria();
        if (!filtro.IsEmpty()) form->AcrescentarFiltroLookup(C::CODIGOCONTABANC, filtro);
    }
}

TnCondicao TnDovraDMDOVRACONTA::FiltroContaBancaria() const
{
    const int pessoa = VarToIntDef(Campo(C::CODIGOPESSOACONTA)->Value(), 0);
    const int conta = VarToIntDef(Campo(C::CODIGOCONTABANC)->Value(), 0);
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("SELECT PC.CODIGOPESSOAFIN, PC.CODIGOCONTABANC FROM PESSOACONTABANC PC "
                       "WHERE (PC.CODIGOPESSOAFIN = ? AND PC.CODIGOCONTABANC = ?) OR (NOT EXISTS(SELECT * FROM DOVRACONTA FC "
                       "WHERE FC.CODIGOPESSOACONTA = PC.CODIGOPESSOAFIN AND FC.CODIGOCONTABANC = PC.CODIGOCONTABANC))"),
        {pessoa, conta});
    QStringList partes;
    QVariantList valores;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        partes << QStringLiteral("(CODIGOPESSOAFIN = ? AND CODIGOCONTABANC = ?)");
        valores << ds->Field(0)->Value() << ds->Field(1)->Value();
    }
    nDMSQLDataSet().DestruirSQL(ds);
    if (partes.isEmpty()) return {};
    return TnCondicao(QStringLiteral("(") + partes.join(QStringLiteral(" OR ")) + u')', valores);
}

void TnDovraDMDOVRACONTA::configurarPorTipo(bool limpar)
{
    auto* ds = nClientDataSet;
    if (!ds->Active()) return;
    const bool sintetica = Campo(C::TIPOCONTA)->AsInteger() == 1;
    EdEnabledField(C::MODALIDADECONTA, !sintetica);
    if (sintetica) EdEnabledField(C::CODIGOMOEDA, false);
    if (sintetica && limpar && editando(ds)) {
        if (!Campo(C::CODIGOMOEDA)->IsNull()) Campo(C::CODIGOMOEDA)->Clear();
        if (Campo(C::MODALIDADECONTA)->AsInteger() != 0 || Campo(C::MODALIDADECONTA)->IsNull())
            Campo(C::MODALIDADECONTA)->SetValue(0);
    }
    const int modalidade = Campo(C::MODALIDADECONTA)->AsInteger();
    const bool banco = modalidade == 4;
    EdEnabledField(C::CODIGOPESSOACONTA, banco);
    EdRequiredField(C::CODIGOPESSOACONTA, banco);
    EdEnabledField(C::CODIGOCONTABANC, banco);
    EdRequiredField(C::CODIGOCONTABANC, banco);
    const bool moeda = modalidade == 5;
    EdEnabledField(C::CODIGOMOEDA, moeda);
    EdRequiredField(C::CODIGOMOEDA, moeda);
    if (!banco && editando(ds)) {
        if (!Campo(C::CODIGOPESSOACONTA)->IsNull()) Campo(C::CODIGOPESSOACONTA)->Clear();
        if (!Campo(C::CODIGOCONTABANC)->IsNull()) Campo(C::CODIGOCONTABANC)->Clear();
    }
}

void TnDovraDMDOVRACONTA::ConfigurarCampo(TnField* sender)
{
    TnDovraDMClassificado::ConfigurarCampo(sender);
    if (!sender || sender->FieldName().compare(C::TIPOCONTA, Qt::CaseInsensitive) == 0
        || sender->FieldName().compare(C::MODALIDADECONTA, Qt::CaseInsensitive) == 0)
        configurarPorTipo(false);
}

void TnDovraDMDOVRACONTA::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f)
{
    TnDovraDMClassificado::nClientDataSetFieldChange(ds, f);
    if (f.FieldName().compare(C::TIPOCONTA, Qt::CaseInsensitive) == 0) configurarPorTipo(true);
}

void TnDovraDMDOVRACONTA::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDovraDMClassificado::nClientDataSetAfterInsert(ds);
    Campo(C::BALANCOFINANCEIRO)->SetValue(QStringLiteral("0"));
    if (Campo(C::MODALIDADECONTA)->IsNull()) Campo(C::MODALIDADECONTA)->SetValue(0);
    ConfigurarCampo(nullptr);
}

bool TnDovraDMDOVRACONTA::MudancaSignificativa(int antiga, int nova, bool dadosBancariosMudaram)
{
    if (antiga == nova) return dadosBancariosMudaram;
    if (nova == 5) return true;
    if (antiga == 1) return nova == 0 || nova == 4;
    if (antiga >= 2 && antiga <= 5) return true;
    return false; // 0 to anything but 5
}

QVariant TnDovraDMDOVRACONTA::ContaVinculada(const QVariant& pessoa, const QVariant& contaBanc, const QVariant& codigo)
{
    TnCondicao cond(QStringLiteral("CODIGOCONTABANC = ? and CODIGOPESSOACONTA = ?"),
                    {TnDMConexao::ParaBind(contaBanc), TnDMConexao::ParaBind(pessoa)});
    if (!codigo.isNull() && codigo.isValid())
        cond = cond.E(TnCondicao(QStringLiteral("CODIGOCONTA <> ?"), {TnDMConexao::ParaBind(codigo)}));
    return PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::CODIGOCONTA, cond);
}

void TnDovraDMDOVRACONTA::ValidarDado()
{
    TnDovraDMClassificado::ValidarDado();
    auto* ds = nClientDataSet;
    const int tipo = Campo(C::TIPOCONTA)->AsInteger();
    const int modalidade = Campo(C::MODALIDADECONTA)->AsInteger();
    if (tipo == 1) {
        configurarPorTipo(true);
    } else if (modalidade == 5 && VarToIntDef(Campo(C::CODIGOMOEDA)->Value(), 0) == 0) {
        throw EnField(C::CODIGOMOEDA, nDovraSMoedaContaMoeda);
    }

    if (ds->State() != TnDataSetState::Insert && ds->UpdateStatus() != TnUpdateStatus::Inserted) {
        const QVariant codigo = Campo(C::CODIGOCONTA)->Value();
        const bool temLcto = PegarTemRegistro(QStringLiteral("DOVRACAIXA"),
                                              TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {TnDMConexao::ParaBind(codigo)}));
        if (temLcto) {
            const QVariant tipoAntigo = Campo(C::TIPOCONTA)->OldValue();
            if (VarToIntDef(tipoAntigo, 0) == 2 && tipo == 1)
                throw EnField(C::TIPOCONTA, TDovraMensagens::TrocarTipoContaComLcto());
            auto mudou = [this](const QString& c) { return !mesmoValor(Campo(c)->OldValue(), Campo(c)->Value()); };
            const bool dados = mudou(C::CODIGOMOEDA) || mudou(C::CODIGOPESSOACONTA) || mudou(C::CODIGOCONTABANC);
            if (MudancaSignificativa(VarToIntDef(Campo(C::MODALIDADECONTA)->OldValue(), 0), modalidade, dados))
                throw EnField(C::TIPOCONTA, TDovraMensagens::TrocarModalidadeContaComLcto());
        }
    }

    if (modalidade == 4) {
        const QVariant outra = ContaVinculada(Campo(C::CODIGOPESSOACONTA)->Value(), Campo(C::CODIGOCONTABANC)->Value(),
                                              Campo(C::CODIGOCONTA)->Value());
        if (!outra.isNull() && outra.isValid())
            throw EnField(C::CODIGOCONTABANC, TDovraMensagens::ContaSelecionadaJaEstaVinculada(outra.toString()));
    }
}

void TnDovraDMDOVRACONTA::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                             TnUpdateKind kind, bool& applied)
{
    TnDovraDMClassificado::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    if (kind == TnUpdateKind::Delete || delta.AsInteger(C::MODALIDADECONTA) != 4) return;
    // One bank account is tied to one account: the savers of bank accounts
    // take turns, and the check is made again on what is stored now.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DOVRACONTA"), C::CODIGOCONTABANC);
    const QVariant outra = ContaVinculada(delta.Value(C::CODIGOPESSOACONTA), delta.Value(C::CODIGOCONTABANC),
                                          delta.Value(C::CODIGOCONTA));
    if (!outra.isNull() && outra.isValid())
        throw EnField(C::CODIGOCONTABANC, TDovraMensagens::ContaSelecionadaJaEstaVinculada(outra.toString()));
}
