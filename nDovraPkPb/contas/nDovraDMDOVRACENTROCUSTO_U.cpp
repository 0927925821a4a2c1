#include "nDovraDMDOVRACENTROCUSTO_U.h"
#include "campos/DOVRACENTROCUSTO.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nDataModel.h"
#include "transacoes/DovraMensagens.h"
#include "campos/ESCRITORIO.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRACENTROCUSTO);

namespace C = campos::DOVRACENTROCUSTO;

TnDovraDMClassificado::TnDefClassificado TnDovraDMDOVRACENTROCUSTO::Definicao() const
{
    return {QStringLiteral("DOVRACFGCENTROCUSTO"), QStringLiteral("DovraCentroCusto"), C::CODIGOCENTROCUSTO,
            C::CLASSIFCENTROCUSTO, C::TIPOCENTROCUSTO, QStringLiteral("TnSujeitoCentroCusto")};
}

void TnDovraDMDOVRACENTROCUSTO::DepoisConfigurar(TnFormRegistro* form)
{
    TnDovraDMClassificado::DepoisConfigurar(form);
    if (!form) return;
    if (!PegarTemRegistro(QStringLiteral("DOVRACFGCENTROCUSTO"))) {
        for (TnActionForm a : {nActFInserir, nActFExcluir, nActFConsultar, nActFGravar, nActFCancelar, nActFImprimir})
            form->ConfigurarActionForm(a, false);
        throw EnException(nDovraSFaltaConfigCentroCusto);
    }
    form->CriarToolButton(QStringLiteral("Importar Dados da Contabilidade"), QStringLiteral("Importar Dados da Contabilidade"),
                          166, QStringLiteral("F6"), [this] { ImportarDadosContabilidade(); });
}

void TnDovraDMDOVRACENTROCUSTO::ValidarDado()
{
    const std::optional<QStringList> mascaras = GetMascGrupos();
    if (!mascaras || mascaras->isEmpty() || mascaras->first().isEmpty())
        throw EnField(C::CLASSIFCENTROCUSTO, SorviSFaltaConfigCentroCusto);
    TnDovraDMClassificado::ValidarDado();
    TnField* codigo = Campo(C::CODIGOCENTROCUSTO);
    if (!codigo->IsNull() && (codigo->AsLargeInt() < 1 || codigo->AsLargeInt() > Q_INT64_C(9999999999)))
        throw EnField(C::CODIGOCENTROCUSTO, nDovraSCodigoCentroCustoInvalido);
    auto* ds = nClientDataSet;
    if (ds->State() == TnDataSetState::Insert || ds->UpdateStatus() == TnUpdateStatus::Inserted) return;
    if (VarToIntDef(Campo(C::TIPOCENTROCUSTO)->OldValue(), 0) == 2 && Campo(C::TIPOCENTROCUSTO)->AsInteger() == 1
        && PegarTemRegistro(QStringLiteral("DOVRACAIXACUSTO"),
                            TnCondicao(QStringLiteral("CODIGOCENTROCUSTO = ?"), {codigo->AsLargeInt()})))
        throw EnField(C::TIPOCENTROCUSTO, TDovraMensagens::TrocarTipoCentroCustoComLcto());
}

void TnDovraDMDOVRACENTROCUSTO::ImportarDadosContabilidade()
{
    if (PegarTemRegistro(QStringLiteral("DOVRACENTROCUSTO"))) throw EnException(nDovraSCentroCustoComRegistros);
    const int escritorio = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit")), 0);
    QString empresa;
    if (escritorio > 0) {
        const QVariant v = PegarValorCampo(campos::ESCRITORIO::Tabela, campos::ESCRITORIO::CODIGOEMPRESA,
                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escritorio}));
        if (!v.isNull() && v.isValid()) empresa = v.toString();
    }
    if (!SolicitarDado(QStringLiteral("Selecione a Empresa..."), QStringLiteral("Empresa"), empresa)) return;
    const int codigoEmpresa = VarToIntDef(empresa.trimmed(), 0);
    if (codigoEmpresa == 0) throw EnException(nDovraSEmpresaInvalida);
    ExecutarSQLDireto(QStringLiteral("insert into DOVRACENTROCUSTO (  CODIGOCENTROCUSTO , TIPOCENTROCUSTO , CLASSIFCENTROCUSTO , "
                                     "DESCRCENTROCUSTO ) select CODIGOCENTROCUSTO , TIPOCENTROCUSTO , CLASSIFCENTROCUSTO , "
                                     "DESCRCENTROCUSTO from CENTROCUSTO where CODIGOEMPRESA = ?"),
                      {codigoEmpresa});
    Refresh();
}
