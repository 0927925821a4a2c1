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

namespace CConta = campos::DOVRACONTA;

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
    return {QStringLiteral("DOVRACFGCONTA"), QStringLiteral("DovraConta"), CConta::CODIGOCONTA, CConta::CLASSIFCONTA,
            CConta::TIPOCONTA, QStringLiteral("TnSujeitoConta")};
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
        if (nClasseRegistrada(classe)) form->CriarDetalhe(classe, CConta::CODIGOCONTA, sufixo);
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
        if (!filtro.IsEmpty()) form->AcrescentarFiltroLookup(CConta::CODIGOCONTABANC, filtro);
    }
}

TnCondicao TnDovraDMDOVRACONTA::FiltroContaBancaria() const
{
    const int pessoa = VarToIntDef(Campo(CConta::CODIGOPESSOACONTA)->Value(), 0);
    const int conta = VarToIntDef(Campo(CConta::CODIGOCONTABANC)->Value(), 0);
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
    const bool sintetica = Campo(CConta::TIPOCONTA)->AsInteger() == 1;
    EdEnabledField(CConta::MODALIDADECONTA, !sintetica);
    if (sintetica) EdEnabledField(CConta::CODIGOMOEDA, false);
    if (sintetica && limpar && editando(ds)) {
        if (!Campo(CConta::CODIGOMOEDA)->IsNull()) Campo(CConta::CODIGOMOEDA)->Clear();
        if (Campo(CConta::MODALIDADECONTA)->AsInteger() != 0 || Campo(CConta::MODALIDADECONTA)->IsNull())
            Campo(CConta::MODALIDADECONTA)->SetValue(0);
    }
    const int modalidade = Campo(CConta::MODALIDADECONTA)->AsInteger();
    const bool banco = modalidade == 4;
    EdEnabledField(CConta::CODIGOPESSOACONTA, banco);
    EdRequiredField(CConta::CODIGOPESSOACONTA, banco);
    EdEnabledField(CConta::CODIGOCONTABANC, banco);
    EdRequiredField(CConta::CODIGOCONTABANC, banco);
    const bool moeda = modalidade == 5;
    EdEnabledField(CConta::CODIGOMOEDA, moeda);
    EdRequiredField(CConta::CODIGOMOEDA, moeda);
    if (!banco && editando(ds)) {
        if (!Campo(CConta::CODIGOPESSOACONTA)->IsNull()) Campo(CConta::CODIGOPESSOACONTA)->Clear();
        if (!Campo(CConta::CODIGOCONTABANC)->IsNull()) Campo(CConta::CODIGOCONTABANC)->Clear();
    }
}

void TnDovraDMDOVRACONTA::ConfigurarCampo(TnField* sender)
{
    TnDovraDMClassificado::ConfigurarCampo(sender);
    if (!sender || sender->FieldName().compare(CConta::TIPOCONTA, Qt::CaseInsensitive) == 0
        || sender->FieldName().compare(CConta::MODALIDADECONTA, Qt::CaseInsensitive) == 0)
        configurarPorTipo(false);
}

void TnDovraDMDOVRACONTA::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f)
{
    TnDovraDMClassificado::nClientDataSetFieldChange(ds, f);
    if (f.FieldName().compare(CConta::TIPOCONTA, Qt::CaseInsensitive) == 0) configurarPorTipo(true);
}

void TnDovraDMDOVRACONTA::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDovraDMClassificado::nClientDataSetAfterInsert(ds);
    Campo(CConta::BALANCOFINANCEIRO)->SetValue(QStringLiteral("0"));
    // The modality of an analytic account is the clerk's choice, never one
    // proposed: a new account starts without it (a synthetic one takes 0
    // with its type).
    if (!Campo(CConta::MODALIDADECONTA)->IsNull()) Campo(CConta::MODALIDADECONTA)->Clear();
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
    const int tipo = Campo(CConta::TIPOCONTA)->AsInteger();
    const int modalidade = Campo(CConta::MODALIDADECONTA)->AsInteger();
    if (tipo == 1) {
        configurarPorTipo(true);
    } else if (modalidade == 5 && VarToIntDef(Campo(CConta::CODIGOMOEDA)->Value(), 0) == 0) {
        throw EnField(CConta::CODIGOMOEDA, nDovraSMoedaContaMoeda);
    }

    if (ds->State() != TnDataSetState::Insert && ds->UpdateStatus() != TnUpdateStatus::Inserted) {
        const QVariant codigo = Campo(CConta::CODIGOCONTA)->Value();
        const bool temLcto = PegarTemRegistro(QStringLiteral("DOVRACAIXA"),
                                              TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {TnDMConexao::ParaBind(codigo)}));
        if (temLcto) {
            const QVariant tipoAntigo = Campo(CConta::TIPOCONTA)->OldValue();
            if (VarToIntDef(tipoAntigo, 0) == 2 && tipo == 1)
                throw EnField(CConta::TIPOCONTA, TDovraMensagens::TrocarTipoContaComLcto());
            auto mudou = [this](const QString& c) { return !mesmoValor(Campo(c)->OldValue(), Campo(c)->Value()); };
            const bool dados = mudou(CConta::CODIGOMOEDA) || mudou(CConta::CODIGOPESSOACONTA) || mudou(CConta::CODIGOCONTABANC);
            if (MudancaSignificativa(VarToIntDef(Campo(CConta::MODALIDADECONTA)->OldValue(), 0), modalidade, dados))
                throw EnField(CConta::TIPOCONTA, TDovraMensagens::TrocarModalidadeContaComLcto());
        }
    }

    if (modalidade == 4) {
        const QVariant outra = ContaVinculada(Campo(CConta::CODIGOPESSOACONTA)->Value(), Campo(CConta::CODIGOCONTABANC)->Value(),
                                              Campo(CConta::CODIGOCONTA)->Value());
        if (!outra.isNull() && outra.isValid())
            throw EnField(CConta::CODIGOCONTABANC, TDovraMensagens::ContaSelecionadaJaEstaVinculada(outra.toString()));
    }
}

void TnDovraDMDOVRACONTA::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                             TnUpdateKind kind, bool& applied)
{
    TnDovraDMClassificado::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    if (kind == TnUpdateKind::Delete || delta.AsInteger(CConta::MODALIDADECONTA) != 4) return;
    // One bank account is tied to one account: the savers of bank accounts
    // take turns, and the check is made again on what is stored now.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DOVRACONTA"), CConta::CODIGOCONTABANC);
    const QVariant outra = ContaVinculada(delta.Value(CConta::CODIGOPESSOACONTA), delta.Value(CConta::CODIGOCONTABANC),
                                          delta.Value(CConta::CODIGOCONTA));
    if (!outra.isNull() && outra.isValid())
        throw EnField(CConta::CODIGOCONTABANC, TDovraMensagens::ContaSelecionadaJaEstaVinculada(outra.toString()));
}
