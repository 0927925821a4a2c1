/*
 * Rewrites one column, CODIGOTRIBMUNICSERVICO, on a batch of invoice complements picked by office,
 * series, issue date and optional number limits. Creation, form setup and a change of pOperacao
 * lead to AplicarOperacao, which sets whether the code can be typed and what it starts as.
 * ValidarDado checks the parameters and copies them into the F fields, and Executar works from
 * those fields alone, so a ValidarDado that passed must come first. Executar collects the matching
 * invoice numbers before it updates them one by one.
 */
#include "TarvoDPGerarCodigoTributMunicRps_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "data/nSQLDataSet.h"
#include <QRegularExpression>
#include <QSqlQuery>
#include <vector>

N_REGISTRAR_CLASSE(TTarvoDPGerarCodigoTributMunicRps);

namespace {
const QString kTmEscrit = QStringLiteral("pCodigoEscrit");
const QString kTmOperacao = QStringLiteral("pOperacao");
const QString kTmCodigo = QStringLiteral("pCodigoTribMunic");
constexpr int kTmTamanhoCodigo = 20; // SERVICONOTACOMPLEM.CODIGOTRIBMUNICSERVICO
} // namespace

void TTarvoDPGerarCodigoTributMunicRps::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // Setting pCodigoTribMunic inside AplicarOperacao may raise this event again; the test on the
    // name keeps that from looping back.
    npqPowerParam.OnParamChange = [this](TnParamItem& p) {
        if (p.Nome.compare(kTmOperacao, Qt::CaseInsensitive) == 0) AplicarOperacao();
    };
    Refresh();
}

void TTarvoDPGerarCodigoTributMunicRps::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    Refresh();
    if (form) form->AtualizarParametros();
}

void TTarvoDPGerarCodigoTributMunicRps::Refresh()
{
    const int escrit = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")), 0);
    // With no office selected (0 or not a number) the parameter is null rather than "0".
    Param(kTmEscrit).SetValue(escrit != 0 ? QVariant(QString::number(escrit)) : QVariant());
    AplicarOperacao();
}

void TTarvoDPGerarCodigoTributMunicRps::AplicarOperacao()
{
    // Only the number 1 means inserting: an empty or unreadable value falls back to 0 and clears
    // the code.
    const bool inserir = VarToIntDef(Param(kTmOperacao).GetAsString().trimmed(), 0) == 1;
    npqPowerParam.EdEnabledField(kTmCodigo, inserir);
    npqPowerParam.EdRequiredField(kTmCodigo, inserir);
    if (!inserir) {
        Param(kTmCodigo).SetValue(QVariant());
        return;
    }
    const int escrit = VarToIntDef(Param(kTmEscrit).GetAsString().trimmed(), 0);
    // An office without a code gives empty text, and as the field is required the user then has to
    // type one.
    const QVariant codigo = PegarValorCampo(QStringLiteral("ESCRITORIO"), QStringLiteral("CODIGOTRIBMUNICSERVICO"),
                                            TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}));
    Param(kTmCodigo).SetValue(codigo.isNull() ? QString() : codigo.toString().trimmed());
}

void TTarvoDPGerarCodigoTributMunicRps::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    const QDate ini = Param(QStringLiteral("pDataIni")).GetAsDate();
    const QDate fim = Param(QStringLiteral("pDataFim")).GetAsDate();
    if (fim < ini)
        throw EnParam(QStringLiteral("pDataFim"), QStringLiteral("A data final não pode anteceder a data inicial, verifique!"));
    const int numIni = Param(QStringLiteral("pNumeroNSIni")).GetAsInteger();
    const int numFim = Param(QStringLiteral("pNumeroNSFim")).GetAsInteger();
    // The order matters only when both limits are given. A first number of 100 with a last of 0
    // passes, and Executar then leaves the upper limit out.
    if (numIni > 0 && numFim > 0 && numFim < numIni)
        throw EnParam(QStringLiteral("pNumeroNSFim"),
                      QStringLiteral("Número final da nota não pode ser menor que o incial, verifique!"));
    // The panel lets only letters into the series and 20 characters into the
    // code; a value set otherwise is refused the same way, never cut.
    const QString serie = Param(QStringLiteral("pSerieNS")).GetAsString().trimmed();
    // The + refuses an empty series too, so a blank one does not reach FSerieNS.
    static const QRegularExpression soLetras(QStringLiteral("^[A-Za-z]+$"));
    if (!soLetras.match(serie).hasMatch())
        throw EnParam(QStringLiteral("pSerieNS"), QStringLiteral("A série aceita apenas letras (A a Z)."));
    const QString codigo = Param(kTmCodigo).GetAsString().trimmed();
    if (codigo.size() > kTmTamanhoCodigo)
        throw EnParam(kTmCodigo, QStringLiteral("O valor do campo 'Código Tributação Município/Código Municipal do Serviço' "
                                              "excede o tamanho máximo de %1 caracteres (%2 informados)")
                                   .arg(kTmTamanhoCodigo)
                                   .arg(codigo.size()));
    // The fields change only after the checks above have passed; a refused value leaves those of
    // the previous validation in place.
    FDataIni = ini;
    FDataFim = fim;
    FNumeroNotaIni = numIni;
    FNumeroNotaFim = numFim;
    FCodigoEscrit = VarToIntDef(Param(kTmEscrit).GetAsString().trimmed(), 0);
    FSerieNS = serie;
    FCodigoTribMunic = codigo;
}

void TTarvoDPGerarCodigoTributMunicRps::Executar()
{
    TnDMPowerParam::Executar();
    FCountRegAtualizado = 0;
    auto& con = nDMConexao();
    // The join keeps out invoices that have no complement row, so each number found has a row for
    // the update to change.
    QString sql = QStringLiteral(
        "select SN.NUMERONS from SERVICONOTA SN join SERVICONOTACOMPLEM CO on CO.CODIGOESCRIT = SN.CODIGOESCRIT "
        "and CO.SERIENS = SN.SERIENS and CO.NUMERONS = SN.NUMERONS where SN.CODIGOESCRIT = ? "
        "and SN.DATAEMISSAONS between ? and ? and SN.SERIENS = ?");
    // Values follow the order of the marks: a number limit must be appended to the text and to
    // this list together.
    QVariantList valores{FCodigoEscrit, FDataIni, FDataFim, FSerieNS};
    if (FNumeroNotaIni > 0) {
        sql += QStringLiteral(" and SN.NUMERONS >= ?");
        valores << FNumeroNotaIni;
    }
    if (FNumeroNotaFim > 0) {
        sql += QStringLiteral(" and SN.NUMERONS <= ?");
        valores << FNumeroNotaFim;
    }
    std::vector<int> notas;
    {
        // The numbers are read into memory and the query closed before the first update.
        QSqlQuery q = con.Executar(sql, valores);
        while (q.next()) notas.push_back(q.value(0).toInt());
    }
    const int total = int(notas.size());
    SetProgressoVisivel(true);
    ConfigurarProgressoParcial(total, QStringLiteral("Gravando dados no banco de dados..."));
    // "Limpar" leaves the complement without a code.
    const QVariant codigo = FCodigoTribMunic.isEmpty() ? QVariant() : QVariant(FCodigoTribMunic);
    const QString update = QStringLiteral(
        "update SERVICONOTACOMPLEM set CODIGOTRIBMUNICSERVICO = ? where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?");
    try {
        // Every update inside the run's one transaction: a failure leaves
        // no invoice changed.
        for (int numero : notas) {
            IncProgressoParcial();
            con.Executar(update, {codigo, FCodigoEscrit, FSerieNS, numero});
        }
    } catch (...) {
        // On failure FCountRegAtualizado is still 0 from the start of the run.
        SetProgressoVisivel(false);
        throw;
    }
    SetProgressoVisivel(false);
    FCountRegAtualizado = total;
    if (total == 0)
        Msg(ntMsgAviso, QStringLiteral("Nenhuma nota atualizada"));
    else if (total == 1)
        Msg(ntMsgConfirmacao, QStringLiteral("1 nota atualizada!"));
    else
        Msg(ntMsgConfirmacao, QStringLiteral("%1 notas atualizadas!").arg(total));
}
