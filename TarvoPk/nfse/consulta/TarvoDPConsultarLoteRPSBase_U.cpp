/*
 * Turns the panel's office and lot selection into one query run per lot. Executar resolves the
 * selection against LOTERPSPROTOCOLO, stops with a reason when there is nothing to consult, and
 * hands each number to ExecutarConsultaLote. That method creates the query for the office's
 * system, copies the panel's parameters into it, runs it and moves its messages into this tree.
 * Before a run, DepoisConfigurar sets up the file fields and the integration flag and blanks a
 * selection that finds no lot.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSBase_U.h"
#include "campos/LOTERPSPROTOCOLO.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nUtilNFSE.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <exception>

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSBase);

// ExecutarConsultaLote gets each query through this member, so assigning another function changes
// where the queries come from without touching the loop.
TTarvoDPConsultarLoteRPSBase::TTarvoDPConsultarLoteRPSBase()
    : CriarConsulta([](int sistema) { return TnNfseFactory::CriarDPConsulta(sistema); })
{
}

TTarvoDPConsultarLoteRPSBase::~TTarvoDPConsultarLoteRPSBase() = default;

void TTarvoDPConsultarLoteRPSBase::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { npqPowerParamParamChange(p); };
}

void TTarvoDPConsultarLoteRPSBase::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    ConfigurarCamposArquivo();
    // The field handler is called directly here so that the integration flag matches the office
    // already on the panel, before any parameter change arrives.
    if (TnParamItem* lote = npqPowerParam.FindParam(QStringLiteral("pNumeroLoteRPS")))
        npqPowerParamConfigurarFieldDef(*lote);
    VerificarLotesExistentes();
}

void TTarvoDPConsultarLoteRPSBase::Executar()
{
    TnDMPowerParam::Executar();
    QList<int> lotes;
    try {
        // The selection is resolved once, before the loop, because ExecutarConsultaLote overwrites
        // pNumeroLoteRPS with the single lot it runs.
        lotes = PegarLotesSelecionados(false);
    } catch (const EnException& e) {
        MsgTree().Add(ntMsgErro, SnSelecaoLotesInvalida.arg(Param(QStringLiteral("pNumeroLoteRPS")).GetAsString(),
                                                             e.Message()));
        return;
    }
    // A run that consults nothing says why.
    const QString escrit = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed();
    if (lotes.isEmpty()) {
        MotivoSemAlteracao(SnNenhumLoteEnviado.arg(Param(QStringLiteral("pNumeroLoteRPS")).GetAsString().trimmed(), escrit));
        return;
    }
    // Checked once before the loop, so an office without a system gives one reason and not one
    // failure per lot. The conversion of the office cannot fail here: a blank office has already
    // given an empty list and a non-numeric one has thrown.
    if (!TnSistemasNfse::TemSistema(TnUtilNFSE::PegarSistemaNFSeEscritorio(escrit.toInt()))) {
        MotivoSemAlteracao(SnEscritorioSemSistemaNfse.arg(escrit));
        return;
    }
    for (int lote : lotes) {
        // The try sits inside the loop so that a failing lot costs only itself. With lots 5, 6 and
        // 7 selected and 6 throwing, its error is added to the tree and 7 still runs.
        try {
            ExecutarConsultaLote(lote);
        } catch (const EnException& e) {
            MsgTree().Add(ntMsgErro, e.Message());
        } catch (const std::exception& e) {
            MsgTree().Add(ntMsgErro, QString::fromLocal8Bit(e.what()));
        }
    }
}

void TTarvoDPConsultarLoteRPSBase::ConfigurarCamposArquivo()
{
    // The office comes from the connection's selection, not from the panel, and is 0 when nothing
    // is selected there.
    const TnParamSelecao* selecao = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
    const int escrit = selecao ? selecao->AsInteger() : 0;
    const bool arquivoRetorno = TnSistemasNfse::Sistema(TnUtilNFSE::PegarSistemaNFSeEscritorio(escrit)).ConsultaPorArquivoRetorno;
    // The two fields exclude each other: a system that consults by return file needs the origin
    // file and has the destination folder disabled, and the others the reverse. Enabled and
    // required are set together so that a disabled field is never demanded.
    npqPowerParam.EdEnabledField(QStringLiteral("pNomeArquivoOrigem"), arquivoRetorno);
    npqPowerParam.EdRequiredField(QStringLiteral("pNomeArquivoOrigem"), arquivoRetorno);
    npqPowerParam.EdEnabledField(QStringLiteral("pPastaDestino"), !arquivoRetorno);
    npqPowerParam.EdRequiredField(QStringLiteral("pPastaDestino"), !arquivoRetorno);
}

void TTarvoDPConsultarLoteRPSBase::VerificarLotesExistentes()
{
    QList<int> lotes;
    try {
        lotes = PegarLotesSelecionados(true);
    } catch (const EnException&) {
        // a selection that does not read finds no lot
    }
    // Also reached with a blank office or an unreadable selection, since both leave the list
    // empty; the field is then blanked without any message.
    if (lotes.isEmpty()) Param(QStringLiteral("pNumeroLoteRPS")).SetValue(QVariant());
}

QList<int> TTarvoDPConsultarLoteRPSBase::PegarLotesSelecionados(bool /*AUsarControles*/)
{
    // The panel keeps what its editors show: values and texts are the same here.
    const QString escritTexto = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed();
    const QString selecao = Param(QStringLiteral("pNumeroLoteRPS")).GetAsString().trimmed();
    if (escritTexto.isEmpty() || selecao.isEmpty()) return {};
    bool ok = false;
    const int escrit = escritTexto.toInt(&ok);
    // A non-numeric office throws, while a blank one returned an empty list above: Executar
    // reports the first as an error and the second as a run that changed nothing.
    if (!ok) throw EnException(QStringLiteral("O escritório \"%1\" não é um código válido.").arg(escritTexto));
    // FilterInterval gives the condition's SQL and its bound values. The office's placeholder
    // comes first in the statement, so its value must stay first in the list.
    const TnCondicao lotes = FilterInterval(QStringLiteral("NUMEROLOTERPS"), selecao);
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("select NUMEROLOTERPS from LOTERPSPROTOCOLO where CODIGOESCRIT = ? and ") + lotes.Sql
            + QStringLiteral(" order by NUMEROLOTERPS"),
        QVariantList{escrit} + lotes.Valores);
    QList<int> r;
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) r << ds->FieldByName(campos::LOTERPSPROTOCOLO::NUMEROLOTERPS)->AsInteger();
    } catch (...) {
        // The dataset has to be released on both paths: here before the exception goes on, and
        // below after a normal read.
        nDMSQLDataSet().DestruirSQL(ds);
        throw;
    }
    nDMSQLDataSet().DestruirSQL(ds);
    return r;
}

// Runs the query of one lot. The created module belongs to the guard, so it is released on return
// and on a throw alike.
void TTarvoDPConsultarLoteRPSBase::ExecutarConsultaLote(int ANumeroLote)
{
    Param(QStringLiteral("pNumeroLoteRPS")).SetValue(ANumeroLote);
    const int sistema = TnUtilNFSE::PegarSistemaNFSeEscritorio(Param(QStringLiteral("pCodigoEscrit")).GetAsInteger());
    TnDMGuard guarda(CriarConsulta(sistema));
    // The cast also gives null when no module was created, so both cases end in the same
    // exception, which Executar reports for this lot.
    auto* consulta = dynamic_cast<TTarvoDPConsultarLoteRPS*>(guarda.get());
    if (!consulta) throw EnException(QStringLiteral("O processo do sistema NFSe %1 não é uma consulta de lote RPS.").arg(sistema));
    // The query reads office, lot, folder and file from this panel.
    for (const auto& p : npqPowerParam.Params()) {
        TnParamItem* destino = consulta->npqPowerParam.FindParam(p->Nome);
        // A parameter the query does not declare is added with the panel's name, type and caption,
        // so every panel value reaches it.
        if (!destino) destino = &consulta->npqPowerParam.AddParam(p->Nome, p->Tipo, p->Caption);
        destino->SetValue(p->Value());
    }
    consulta->SetProcessoUser(FProcessoUser);
    consulta->SetCertSelecionado(FCertificado);
    consulta->SetForm(Form());
    // Its messages join this tree, also when it fails.
    const auto juntarMensagens = [&] {
        // Add takes only type and text, so the child messages are assigned separately; without
        // that, the detail below each message would be lost.
        for (const TnMensagem& m : consulta->MsgTree().Itens()) {
            TnMensagem& novo = MsgTree().Add(m.Tipo, m.Texto);
            novo.Filhos = m.Filhos;
        }
        consulta->LimparMsgLista();
    };
    try {
        consulta->Executar();
    } catch (...) {
        // Joined before the exception goes on, so the query's own messages stand in the tree ahead
        // of the error that Executar adds.
        juntarMensagens();
        throw;
    }
    juntarMensagens();
}

bool TTarvoDPConsultarLoteRPSBase::PegarIntegrarNfseApiTerceiros()
{
    // A blank or non-numeric office answers false without a database read.
    const QString escritTexto = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed();
    if (escritTexto.isEmpty()) return false;
    bool ok = false;
    const int escrit = escritTexto.toInt(&ok);
    if (!ok) return false;
    const QVariant v = PegarValorCampo(
        QStringLiteral("MUNICIPIO M JOIN ESTAB ES ON ES.SIGLAESTADO = M.SIGLAESTADO AND ES.CODIGOMUNIC = M.CODIGOMUNIC "
                       "JOIN ESCRITORIO E ON E.CODIGOEMPRESA = ES.CODIGOEMPRESA AND E.CODIGOESTAB = ES.CODIGOESTAB"),
        QStringLiteral("M.INTEGRARNFSEAPITERC"), TnCondicao(QStringLiteral("E.CODIGOESCRIT = ?"), {escrit}));
    // The column is read as text and then as a number: "1" gives true, while "0", a null or any
    // non-numeric text gives false.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok && n != 0;
}

void TTarvoDPConsultarLoteRPSBase::npqPowerParamConfigurarFieldDef(TnParamItem& param)
{
    if (param.Nome.compare(QLatin1String("pNumeroLoteRPS"), Qt::CaseInsensitive) == 0)
        FLoteIntegraApiTerceiros = PegarIntegrarNfseApiTerceiros();
}

void TTarvoDPConsultarLoteRPSBase::npqPowerParamParamChange(TnParamItem& param)
{
    // Only a change of office matters here, because the flag depends on the municipality of the
    // office's establishment.
    if (param.Nome.compare(QLatin1String("pCodigoEscrit"), Qt::CaseInsensitive) != 0) return;
    TnParamItem& lote = Param(QStringLiteral("pNumeroLoteRPS"));
    const QString antes = lote.GetAsString();
    FLoteIntegraApiTerceiros = PegarIntegrarNfseApiTerceiros();
    // Rebuilding the field from its definition keeps the text the panel holds.
    if (lote.GetAsString() != antes) lote.SetValue(QVariant());
}
