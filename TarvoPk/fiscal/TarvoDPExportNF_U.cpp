/*
 * Copies fifteen tables from the module's database into a second one, table by table, inside a
 * single destination transaction. ValidarDado() turns the parameters into fields and Executar()
 * works from those fields: conectarDestino() opens the target and updates its schema, then
 * carregarExportacao() runs a list of selects through a TnTransf. FAbortar and FTransf are the
 * state shared with Abortar(), which the form may call while a copy runs. Connection and copy
 * errors reach the caller as EnException, with a prefix before the original text.
 */
#include "TarvoDPExportNF_U.h"
#include "TarvoTransf.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QCoreApplication>
#include <QSet>
#include <QSettings>
#include <QUrl>

N_REGISTRAR_CLASSE(TTarvoDPExportNF);

namespace {
const QString kExportPrefixoConexao = QStringLiteral("Ocorreu um problema com a nova conexão!\r\nMsg Original: \r\n");
const QString kExportPrefixoCopia = QStringLiteral("Ocorreu um problema durante a exportação dos dados!\r\nMsg Original: \r\n");
} // namespace

TTarvoDPExportNF::TTarvoDPExportNF() = default;
TTarvoDPExportNF::~TTarvoDPExportNF() = default;

QStringList TTarvoDPExportNF::CamposNulos()
{
    QStringList l{QStringLiteral("Cliente.CodigoEmpresa=."), QStringLiteral("Cliente.CodigoEstab=."),
                  QStringLiteral("Cliente.CodigoPessoa=."), QStringLiteral("Escritorio.CodigoEmpresa=."),
                  QStringLiteral("Escritorio.CodigoEstab=.")};
    // The names in this loop are columns of CFGESCRITORIO: "CODIGOIMPOSTOISS" becomes
    // "CFGESCRITORIO.CODIGOIMPOSTOISS=.". A column whose value must reach the destination has to
    // stay out of the list.
    for (const char* c :
         {"CODIGOHISTCTBCLIENTE",        "COMPLHISTCTBCLIENTE",        "CODIGOHISTCTBFORN",          "COMPLHISTCTBFORN",
          "CODIGOHISTCTBCLIENTERECEB",   "COMPLHISTCTBCLIENTERECEB",   "CODIGOHISTCTBFORNRECEB",     "COMPLHISTCTBFORNRECEB",
          "CODIGOCAIXAPLANOPGTO",        "CODIGOCAIXAPLANOPGTOMULTA",  "CODIGOCAIXAPLANOPGTOJURO",   "CODIGOCAIXAPLANOPGTODCTO",
          "CODIGOCAIXAPLANORCTOMULTA",   "CODIGOCAIXAPLANORCTOJURO",   "CODIGOCAIXAPLANORCTODCTO",   "CODIGOCAIXAPLANORCTOTARIFA",
          "CODIGOIMPOSTOIRRF",           "VARIACAOIMPOSTOIRRF",        "CODIGOTABCTBFINIRRF",        "CODIGOIMPOSTOINSS",
          "VARIACAOIMPOSTOINSS",         "CODIGOTABCTBFININSS",        "CODIGOIMPOSTOCSLL",          "VARIACAOIMPOSTOCSLL",
          "CODIGOTABCTBFINCSLL",         "CODIGOIMPOSTOPIS",           "CODIGOIMPOSTOISS",           "VARIACAOIMPOSTOISS",
          "VARIACAOIMPOSTOPIS",          "CODIGOTABCTBFINPIS",         "CODIGOIMPOSTOCOFINS",        "VARIACAOIMPOSTOCOFINS",
          "CODIGOTABCTBFINCOFINS",       "CODIGOIMPOSTOPISCOFINSCSLL", "VARIACAOIMPOSTOPISCOFINSCSLL", "CODIGOTABCTBFINISSRETIDO"})
        l << QStringLiteral("CFGESCRITORIO.") + QString::fromLatin1(c) + QStringLiteral("=.");
    l << QStringLiteral("IMPOSTO.CODIGOMOEDA=.");
    return l;
}

QString TTarvoDPExportNF::UsuarioPadrao()
{
    // The fallback applies when the key is missing; a key stored with an empty value gives an
    // empty user.
    return QSettings().value(QStringLiteral("exportnf/usuario"), QStringLiteral("sysdba")).toString();
}

QString TTarvoDPExportNF::SenhaPadrao()
{
    return QSettings().value(QStringLiteral("exportnf/senha"), QStringLiteral("plumbvexo")).toString();
}

void TTarvoDPExportNF::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // The form work is left to the function registered on this hook, so this unit needs no widget
    // code. Without a form there is nothing to configure and the hook is not run.
    if (form) nExecutarGancho(GanchoFormExportNF, *this, form);
}

// Must run before Executar(), which reads these fields and not the parameters. Texts are trimmed,
// so a user or password of blanks counts as empty and takes the default in conectarDestino().
void TTarvoDPExportNF::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed();
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    FArquivo = Param(QStringLiteral("pArquivo")).GetAsString().trimmed();
    FUsuario = Param(QStringLiteral("pUsuario")).GetAsString().trimmed();
    FSenha = Param(QStringLiteral("pSenha")).GetAsString().trimmed();
    FBanco = Param(QStringLiteral("pBanco")).GetAsInteger();
}

void TTarvoDPExportNF::Abortar()
{
    // The flag alone is enough between tables; FTransf is set only while carregarExportacao()
    // runs, so it is tested before the request is passed on.
    FAbortar = true;
    if (FTransf) FTransf->Abortar();
}

void TTarvoDPExportNF::conectarDestino()
{
    try {
        QString url;
        if (FBanco == 1) {
            const QString usuario = FUsuario.isEmpty() ? UsuarioPadrao() : FUsuario;
            const QString senha = FSenha.isEmpty() ? SenhaPadrao() : FSenha;
            // User and password are percent-encoded so that a "@" or ":" in them cannot end their
            // part of the URL. The three texts go into one arg() call on purpose: "/" encodes to
            // "%2F", and chained calls would take its "%2" for a placeholder. FArquivo goes in as
            // typed, since here it holds what follows the "@" of the URL.
            url = QStringLiteral("postgresql://%1:%2@%3")
                      .arg(QString::fromLatin1(QUrl::toPercentEncoding(usuario)), QString::fromLatin1(QUrl::toPercentEncoding(senha)),
                           FArquivo);
        } else {
            // Any value of FBanco other than 1 ends here, with FArquivo as the path of the SQLite
            // file.
            url = QStringLiteral("sqlite:") + FArquivo;
        }
        FConexaoDestino = std::make_unique<TnDMConexao>();
        FConexaoDestino->Conectar(url);
        // A new file, or a database of an older version, gets this schema.
        FConexaoDestino->AtualizarSchema();
    } catch (const std::exception& e) {
        // A half-opened connection is dropped, so after a failure the pointer is null.
        FConexaoDestino.reset();
        throw EnException(kExportPrefixoConexao + nTextoErro(e));
    }
}

void TTarvoDPExportNF::Executar()
{
    TnDMPowerParam::Executar();
    // Cleared at the start, or a cancel from an earlier run of the same object would stop this
    // one.
    FAbortar = false;
    conectarDestino();
    carregarExportacao();
}

void TTarvoDPExportNF::carregarExportacao()
{
    TnDMConexao& destino = *FConexaoDestino;
    TnTransf transf(nDMConexao(), destino);
    // This points at a local object, so each way out after the copy has started must set it back
    // to null, or a later Abortar() would call a destroyed TnTransf.
    FTransf = &transf;
    // A cancel noted before this object was reachable through FTransf is handed to it here.
    if (FAbortar) transf.Abortar();
    transf.CamposNulos = CamposNulos();
    transf.OnMensagem = [this](const QString& m) { Msg(ntMsgErro, m); };
    ConfigurarProgressoTotal(kPassos);

    // The condition is appended right after "between ? and ? ", so its Sql has to bring its own
    // leading "and". It uses the alias sn, which the period queries therefore give to SERVICONOTA.
    const TnCondicao escrit = FilterInterval(QStringLiteral("sn.CODIGOESCRIT"), FCodigoEscrit, true);
    const QString filtro = escrit.IsEmpty() ? QString() : escrit.Sql + u' ';
    // The values follow the order of the placeholders: the two dates first, then those of the
    // office condition.
    const QVariantList periodo = QVariantList{FDataInicial, FDataFinal} + escrit.Valores;
    struct Passo {
        QString sql;
        bool periodo;
        QString tabela;
    };
    // SERVICONOTA is copied before its items, tax lines and receivables. The flag says whether the
    // select has placeholders and so needs the period values. A new step needs kPassos raised as
    // well, because it sizes both this array and the progress bar.
    const Passo passos[kPassos] = {
        {QStringLiteral(" select * from DOVRACFGCONTA"), false, QStringLiteral("DOVRACFGCONTA")},
        {QStringLiteral(" select * from DOVRACONTA "), false, QStringLiteral("DOVRACONTA")},
        {QStringLiteral(" select * from SERVICOESCRIT "), false, QStringLiteral("SERVICOESCRIT")},
        {QStringLiteral(" select * from BANCO "), false, QStringLiteral("BANCO")},
        {QStringLiteral(" select * from AGENCIA "), false, QStringLiteral("AGENCIA")},
        {QStringLiteral(" select * from CAIXACONTA "), false, QStringLiteral("CAIXACONTA")},
        {QStringLiteral("select c.* from CLIENTE c join SERVICONOTA sn on sn.CODIGOCLIENTE = c.CODIGOCLIENTE "
                        "where sn.DATAEMISSAONS between ? and ? ") + filtro,
         true, QStringLiteral("CLIENTE")},
        {QStringLiteral(" select * from ESCRITORIO "), false, QStringLiteral("ESCRITORIO")},
        {QStringLiteral(" select * from CFGESCRITORIO "), false, QStringLiteral("CFGESCRITORIO")},
        {QStringLiteral("select * from SERVICONOTA sn where sn.DATAEMISSAONS between ? and ? ") + filtro, true,
         QStringLiteral("SERVICONOTA")},
        {QStringLiteral("select sni.* from SERVICONOTAITEM sni join SERVICONOTA sn on sni.CODIGOESCRIT = sn.CODIGOESCRIT "
                        "and sni.SERIENS = sn.SERIENS and sni.NUMERONS = sn.NUMERONS where sn.DATAEMISSAONS between ? and ? ") + filtro,
         true, QStringLiteral("SERVICONOTAITEM")},
        {QStringLiteral(" select * from IMPOSTOGRUPO "), false, QStringLiteral("IMPOSTOGRUPO")},
        {QStringLiteral(" select * from IMPOSTO "), false, QStringLiteral("IMPOSTO")},
        {QStringLiteral("select sni.* from SERVICONOTAIMPOSTO sni join SERVICONOTA sn on sni.CODIGOESCRIT = sn.CODIGOESCRIT "
                        "and sni.SERIENS = sn.SERIENS and sni.NUMERONS = sn.NUMERONS where sn.DATAEMISSAONS between ? and ? ") + filtro,
         true, QStringLiteral("SERVICONOTAIMPOSTO")},
        {QStringLiteral("select cr.* from CONTARECEBER cr join SERVICONOTA sn on cr.CODIGOESCRIT = sn.CODIGOESCRIT "
                        "and cr.SERIENS = sn.SERIENS and cr.NUMERONS = sn.NUMERONS where cr.NUMERONS is not null "
                        "and sn.DATAEMISSAONS between ? and ? ") + filtro,
         true, QStringLiteral("CONTARECEBER")},
    };
    // The tables this database holds (a step over a table that the schema
    // lacks copies nothing).
    QSet<QString> tabelasOrigem;
    // Names are compared in upper case, as the list above writes them; PostgreSQL, for one,
    // reports unquoted names in lower case.
    for (const QString& t : nDMConexao().Database().tables()) tabelasOrigem.insert(t.toUpper());
    destino.StartTransaction();
    try {
        for (const Passo& p : passos) {
            // The form's cancel request is heard between tables.
            QCoreApplication::processEvents();
            IncProgressoTotal();
            IncProgressoParcial(p.tabela);
            // The loop goes on instead of breaking, so each remaining table counts in the progress
            // and reports the stop: a cancel heard at step 10 gives six messages, for steps 10 to
            // 15.
            if (FAbortar || transf.Abortado()) {
                Msg(ntMsgAviso, QStringLiteral("Abortado pelo usuário!"));
                continue;
            }
            if (!tabelasOrigem.contains(p.tabela)) {
                Msg(ntMsgInformacao, QStringLiteral("A tabela %1 não existe neste banco de dados; nada foi copiado dela.").arg(p.tabela));
                continue;
            }
            try {
                transf.Transferir(p.sql, p.periodo ? periodo : QVariantList{}, p.tabela);
            } catch (const std::exception& e) {
                throw EnException(kExportPrefixoCopia + nTextoErro(e));
            }
        }
        // Asked again after the loop, because a cancel that arrives during the last table is seen
        // by no further pass.
        if (FAbortar || transf.Abortado()) {
            destino.RollBack();
        } else {
            destino.Commit();
            Msg(ntMsgConfirmacao, QStringLiteral("Concluído"));
        }
    } catch (...) {
        FTransf = nullptr;
        // An error of the rollback itself is swallowed, so that the rethrow below still delivers
        // the failure that caused it.
        try {
            destino.RollBack();
        } catch (...) {
        }
        throw;
    }
    FTransf = nullptr;
}
