/*
 * Runs in two halves. Executar first sums the lines of a calculation module into a map keyed by
 * company, establishment and service, and loads the price, block and deduction tables into memory.
 * Then, inside one transaction, it turns the groups into rows of two in-memory lists: m_gerados,
 * which GravarCDS saves to SERVICOVARIAVEL, and m_naoGerados, which just feeds the check report.
 * DataModuleCreate must have built both lists first, and ValidarDado empties them, because
 * Executar itself only appends.
 */
#include "TarvoDPBuscarDadosFat_U.h"
#include "TarvoRRServVarGerado_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nGravarCDS.h"
#include "data/nSQLDataSet.h"
#include "campos/SERVICOVARIAVEL.h"
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <map>
#include <tuple>

N_REGISTRAR_CLASSE(TTarvoDPBuscarDadosFat);

namespace {
// Handed to GravarCDS as the key of SERVICOVARIAVEL. The same five fields, in the same order, form
// the index of m_gerados, so a change here belongs there too.
const QString kChave = QStringLiteral("CodigoEscrit, CodigoCliente, CodigoServicoEscrit, DataServVar, SeqServVar");

using TnPar = QPair<int, int>;

// Estab is 0 when the client's establishment is null in the table; such a client can still be
// found through its company.
struct TnCliente {
    int Codigo = 0, Empresa = 0, Estab = 0;
    QString Nome;
};
struct TnServico {
    Decimal Valor;
    QString Descricao;
};
} // namespace

// With both dates blank, lerParametros supplies 30/12/1899 and the key is "3012189930121899".
// Eight digits a date make 16 characters, within the 20 of the ChaveOrigem field. Rows already
// stored are matched by this text, so a new format would no longer find them.
QString TTarvoDPBuscarDadosFat::ChaveOrigem(const QDate& inicial, const QDate& final_)
{
    return inicial.toString(QStringLiteral("ddMMyyyy")) + final_.toString(QStringLiteral("ddMMyyyy"));
}

// Builds both lists once, in memory; later runs empty and refill the same objects, so pointers
// given out by FindDataSet stay good for the life of the module.
void TTarvoDPBuscarDadosFat::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_gerados = std::make_unique<TnClientDataSet>();
    TnClientDataSet& g = *m_gerados;
    g.Name = QStringLiteral("cdsServicoVariavel");
    g.LogChanges = false;
    g.AddField(QStringLiteral("CodigoEscrit"), TnFieldType::Smallint);
    g.AddField(QStringLiteral("CodigoCliente"), TnFieldType::Integer);
    g.AddField(QStringLiteral("CodigoServicoEscrit"), TnFieldType::Smallint);
    g.AddField(QStringLiteral("DataServVar"), TnFieldType::Date);
    g.AddField(QStringLiteral("SeqServVar"), TnFieldType::Smallint);
    g.AddField(QStringLiteral("SerieNS"), TnFieldType::String, 4);
    g.AddField(QStringLiteral("NumeroNS"), TnFieldType::Integer);
    g.AddField(QStringLiteral("SeqServNotaItem"), TnFieldType::Smallint);
    g.AddField(QStringLiteral("QtdadeServVar"), TnFieldType::Decimal, 2, 14);
    g.AddField(QStringLiteral("ValorUnitServVar"), TnFieldType::Decimal, 2, 14);
    g.AddField(QStringLiteral("ValorTotalServVar"), TnFieldType::Decimal, 2, 14);
    g.AddField(QStringLiteral("ObservServVar"), TnFieldType::String, 50);
    g.AddField(QStringLiteral("SitAntecipacao"), TnFieldType::Smallint);
    g.AddField(QStringLiteral("SeqLcto"), TnFieldType::Integer);
    g.AddField(QStringLiteral("CodigoUsuario"), TnFieldType::Smallint);
    g.AddField(QStringLiteral("DataHoraLcto"), TnFieldType::DateTime);
    g.AddField(QStringLiteral("OrigemDado"), TnFieldType::Smallint);
    g.AddField(QStringLiteral("ChavePgtoAntecip"), TnFieldType::String, 16);
    g.AddField(QStringLiteral("ChaveOrigem"), TnFieldType::String, 20);
    // For the report only (no columns of the table).
    g.AddField(QStringLiteral("RazaoSocialCliente"), TnFieldType::String, 50);
    g.AddField(QStringLiteral("DescrServicoEscrit"), TnFieldType::String, 50);
    g.SetIndexFieldNames(QStringLiteral("CodigoEscrit;CodigoCliente;CodigoServicoEscrit;DataServVar;SeqServVar"));
    g.CreateDataSet();

    // These rows carry company and establishment in place of a client, since they are the groups
    // for which no client was found.
    m_naoGerados = std::make_unique<TnClientDataSet>();
    TnClientDataSet& n = *m_naoGerados;
    n.Name = QStringLiteral("cdsServVarNaoGerado");
    n.LogChanges = false;
    n.AddField(QStringLiteral("CodigoEscrit"), TnFieldType::Smallint);
    n.AddField(QStringLiteral("CodigoEmpresa"), TnFieldType::Integer);
    n.AddField(QStringLiteral("CodigoEstab"), TnFieldType::Integer);
    n.AddField(QStringLiteral("CodigoServicoEscrit"), TnFieldType::Smallint);
    n.AddField(QStringLiteral("QtdadeServVar"), TnFieldType::Decimal, 2, 14);
    n.AddField(QStringLiteral("ValorUnitServVar"), TnFieldType::Decimal, 2, 14);
    n.AddField(QStringLiteral("ValorTotalServVar"), TnFieldType::Decimal, 2, 18);
    n.AddField(QStringLiteral("DescrServicoEscrit"), TnFieldType::String, 50);
    n.CreateDataSet();
}

// The lists stay owned by this module; the caller gets a plain pointer, or null for a name that is
// neither of the two.
TnClientDataSet* TTarvoDPBuscarDadosFat::FindDataSet(const QString& nome)
{
    if (nome.compare(QStringLiteral("cdsServicoVariavel"), Qt::CaseInsensitive) == 0) return m_gerados.get();
    if (nome.compare(QStringLiteral("cdsServVarNaoGerado"), Qt::CaseInsensitive) == 0) return m_naoGerados.get();
    return nullptr;
}

// Called by ValidarDado and again by Executar, so a run uses the parameters as they stand when it
// starts, even if they were set after the validation.
void TTarvoDPBuscarDadosFat::lerParametros()
{
    // A blank or unreadable date becomes 30/12/1899, the zero day of Delphi dates, so the fields
    // hold a valid QDate and the origin key keeps its length.
    const auto data = [this](const char* nome) {
        const QDate d = Param(QString::fromLatin1(nome)).GetAsDate();
        return d.isValid() ? d : QDate(1899, 12, 30);
    };
    FCodigoEscrit = VarToIntDef(Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed(), 0);
    FCodigoCfgApont = VarToIntDef(Param(QStringLiteral("pCodigoCfgApont")).GetAsString().trimmed(), 0);
    // Companies and establishments stay as text, because they are passed on unparsed to the
    // calculation's inclusion parameters.
    FEmpresas = Param(QStringLiteral("pCodigoEmpresa")).GetAsString().trimmed();
    FEstabs = Param(QStringLiteral("pCodigoEstab")).GetAsString().trimmed();
    FDataGeracao = data("pDataGeracao");
    FDataInicial = data("pDataInicial");
    FDataFinal = data("pDataFinal");
}

void TTarvoDPBuscarDadosFat::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    lerParametros();
    // Drops the rows of an earlier run. Without this, a second run would append to them, and
    // GravarCDS and the report would be given both sets.
    for (TnClientDataSet* d : {m_gerados.get(), m_naoGerados.get()}) {
        d->Close();
        d->CreateDataSet();
    }
}

void TTarvoDPBuscarDadosFat::Executar()
{
    TnDMPowerParam::Executar();
    lerParametros();
    // Hides the progress display when an exception leaves the method; the normal path hides it by
    // hand further down and dismisses this guard.
    auto fim = qScopeGuard([this] { SetProgressoVisivel(false); });
    SetProgressoVisivel(true);
    ConfigurarProgressoParcial(0, QStringLiteral("Calculando apontamentos..."));

    // The time sheets of the period, grouped by company, establishment and
    // service.
    struct TnQuantidades {
        long long Digit = 0, Import = 0, Autom = 0;
    };
    // Lines with the same three codes are added up: 10 typed and 5 automatic on one line and 20
    // imported on another give Digit 10, Import 20, Autom 5, a total of 35. The ordered map also
    // fixes the order in which rows are generated and numbered.
    std::map<std::tuple<int, int, int>, TnQuantidades> grupos;
    {
        // The calculation's lines are read inside this block, while guarda still holds the module
        // that provides them; what is needed later is copied into grupos.
        TnDMGuard guarda(CriarDMNovo(ClasseCalculo));
        // The cast gives null both for a missing module and for one that is not a TnDMPowerParam,
        // and either case stops the run before anything is written.
        auto* calculo = dynamic_cast<TnDMPowerParam*>(guarda.get());
        if (!calculo) throw EnClasseNaoRegistrada(ClasseCalculo);
        calculo->Param(QStringLiteral("pDataIni")).SetAsDate(FDataInicial);
        calculo->Param(QStringLiteral("pDataFim")).SetAsDate(FDataFinal);
        calculo->Param(QStringLiteral("pQuebra")).SetAsInteger(1);
        calculo->Param(QStringLiteral("pCodigoCfgApont")).SetAsInteger(FCodigoCfgApont);
        calculo->Param(QStringLiteral("pInclusionEmpresa")).SetAsString(FEmpresas);
        calculo->Param(QStringLiteral("pInclusionEstab")).SetAsString(FEstabs);
        calculo->Param(QStringLiteral("pCarregarServicoEscrit")).SetAsInteger(1);
        calculo->Executar();
        TnClientDataSet* linhas = calculo->FindDataSet(QStringLiteral("nClientDataSet"));
        // No list, or a closed one, leaves grupos empty: the run goes on, generates nothing and
        // still ends with its closing message.
        if (linhas && linhas->Active()) {
            for (linhas->First(); !linhas->Eof(); linhas->Next()) {
                // Each quantity is rounded to a whole number before it is added, so two lines of
                // 0.4 add 0 to the group, not 1.
                const auto inteiro = [&](const char* campo) {
                    return linhas->FieldByName(QString::fromLatin1(campo))->AsDecimal().round(0).toLongLong();
                };
                TnQuantidades& q = grupos[{int(inteiro("CodigoEmpresa")), int(inteiro("CodigoEstab")),
                                           int(inteiro("CodigoServicoEscrit"))}];
                q.Digit += inteiro("QtdadeDigit");
                q.Import += inteiro("QtdadeImport");
                q.Autom += inteiro("QtdadeAutom");
            }
        }
    }

    // The lookups.
    QList<TnCliente> clientes;
    {
        // The order matters: acharCliente takes the first match, so among clients of the same
        // company and establishment the lowest code wins.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOCLIENTE, CODIGOEMPRESA, CODIGOESTAB, RAZAOSOCIALCLIENTE from CLIENTE where CODIGOEMPRESA is not null "
            "order by CODIGOEMPRESA, CODIGOESTAB, CODIGOCLIENTE"));
        while (q.next())
            clientes.append({q.value(0).toInt(), q.value(1).toInt(), VarToIntDef(q.value(2), 0), q.value(3).toString().trimmed()});
    }
    // Special prices by client and service. They are read with six decimals and cut to two only
    // when a row is priced.
    QHash<TnPar, Decimal> diferenciados;
    {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOCLIENTE, CODIGOSERVICOESCRIT, VALORSERVICODIFEREN from SERVICODIFERENCIADO"));
        while (q.next())
            diferenciados.insert({q.value(0).toInt(), q.value(1).toInt()},
                                 Decimal::fromVariant(q.value(2), 6, QStringLiteral("VALORSERVICODIFEREN")));
    }
    QHash<int, TnServico> servicos;
    {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOSERVICOESCRIT, VALORSERVICOESCRIT, DESCRSERVICOESCRIT from SERVICOESCRIT"));
        while (q.next())
            servicos.insert(q.value(0).toInt(), {Decimal::fromVariant(q.value(1), 2, QStringLiteral("VALORSERVICOESCRIT")),
                                                 q.value(2).toString().trimmed()});
    }
    // Client and service pairs that are not to be generated; a group that falls on one of them
    // goes into neither list.
    QSet<TnPar> bloqueados;
    {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("SELECT CODIGOCLIENTE, CODIGOSERVICOESCRIT FROM CLIENTESERVICOESCRIT"));
        while (q.next()) bloqueados.insert({q.value(0).toInt(), q.value(1).toInt()});
    }
    // Quantity to take off before billing, by client and service. A null quantity counts as 0.
    QHash<TnPar, long long> desconsiderar;
    {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("SELECT CODIGOCLIENTE, CODIGOSERVICOESCRIT, QUANTIDADEDESCONSIDERAR FROM CLISERVDESCONS"));
        while (q.next()) desconsiderar.insert({q.value(0).toInt(), q.value(1).toInt()}, VarToIntDef(q.value(2), 0));
    }
    // Prefers the client of the exact establishment and falls back on the first one of the
    // company. If company 7 has client 20 at establishment 1 and client 21 at 2, establishment 2
    // gives 21, establishment 3 gives 20, and company 8 gives null. The pointer leads into
    // clientes, which must not change while it is in use.
    const auto acharCliente = [&](int empresa, int estab) -> const TnCliente* {
        const TnCliente* daEmpresa = nullptr;
        for (const TnCliente& c : clientes) {
            if (c.Empresa != empresa) continue;
            if (c.Estab == estab) return &c;
            if (!daEmpresa) daEmpresa = &c;
        }
        return daEmpresa;
    };

    const QString chaveOrigem = ChaveOrigem(FDataInicial, FDataFinal);
    auto& con = nDMConexao();
    // Covers the deletes, the numbering and the save, up to the Commit after GravarCDS. The
    // lookups above are loaded before it, which keeps the time under lock shorter.
    TnTransacaoScope transacao;
    // The earlier fetch is deleted and the sequences taken under the lock of
    // the office's variable services, held to the commit: a fetch of another
    // desktop at the same time waits, then replaces this one's rows.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("SEQSERVVAR"), FCodigoEscrit);
    int substituidos = 0;
    ConfigurarProgressoParcial(int(grupos.size()), QStringLiteral("Gerando serviços variáveis..."));
    // The last sequence given in this run per client and service: two rows
    // of one client, service and date are numbered apart.
    QHash<TnPar, int> ultimaSeq;
    // Several establishments can lead to one client, so a pair may come up more than once. Its
    // delete is run the first time; the rows of this run are still in memory then and cannot be
    // hit.
    QSet<TnPar> limpos;
    TnClientDataSet& g = *m_gerados;
    TnClientDataSet& n = *m_naoGerados;
    for (const auto& [chave, q] : grupos) {
        // Counted before the skips below, so the bar reaches its end, which is set to the number
        // of groups.
        IncProgressoParcial();
        const auto [empresa, estab, servico] = chave;
        // A group without a service code has nothing to price, and is left out of the report as
        // well.
        if (servico == 0) continue;
        const long long total = q.Digit + q.Import + q.Autom;
        const TnCliente* cliente = acharCliente(empresa, estab);
        const auto itServico = servicos.constFind(servico);
        // Without a client the group is listed with the service's standard price, or 0 for an
        // unknown service. The deduction and the special price do not apply, as both need a client
        // code.
        if (!cliente) {
            const Decimal unit = itServico != servicos.cend() ? itServico->Valor : Decimal(0);
            n.Append();
            n.FieldByName(campos::TarvoDPBuscarDadosFat::CodigoEscrit)->SetValue(FCodigoEscrit);
            n.FieldByName(campos::TarvoDPBuscarDadosFat::CodigoEmpresa)->SetValue(empresa);
            n.FieldByName(campos::TarvoDPBuscarDadosFat::CodigoEstab)->SetValue(estab);
            n.FieldByName(campos::TarvoDPBuscarDadosFat::CodigoServicoEscrit)->SetValue(servico);
            n.FieldByName(campos::TarvoDPBuscarDadosFat::QtdadeServVar)->SetAsDecimal(Decimal(total));
            n.FieldByName(campos::TarvoDPBuscarDadosFat::ValorUnitServVar)->SetAsDecimal(unit);
            // Needs no rounding: a price of two decimals times a whole quantity has at most two
            // decimals.
            n.FieldByName(campos::TarvoDPBuscarDadosFat::ValorTotalServVar)->SetAsDecimal(unit * Decimal(total));
            if (itServico != servicos.cend()) n.FieldByName(campos::TarvoDPBuscarDadosFat::DescrServicoEscrit)->SetValue(itServico->Descricao.left(50));
            n.Post();
            continue;
        }
        const TnPar par{cliente->Codigo, servico};
        if (bloqueados.contains(par)) continue;
        // With 35 recorded and 10 to disregard, 25 are billed. With 8 recorded the result is -2
        // and the group is skipped, so no row of zero or negative quantity arises.
        const long long quantidade = total - desconsiderar.value(par, 0);
        if (quantidade <= 0) continue;

        // The earlier fetch of the period and date, not invoiced, goes.
        if (!limpos.contains(par)) {
            // SERIENS is filled once a row is invoiced, so the null test protects invoiced rows.
            // The delete comes before the numbering so that the next sequence is worked out from
            // the rows that remain.
            substituidos += con.ExecuteDirect(QStringLiteral("delete from SERVICOVARIAVEL where CODIGOESCRIT = ? and CODIGOCLIENTE = ? and "
                                             "CODIGOSERVICOESCRIT = ? and CHAVEORIGEM = ? and DATASERVVAR = ? and SERIENS is null"),
                              {FCodigoEscrit, cliente->Codigo, servico, chaveOrigem, FDataGeracao});
            limpos.insert(par);
        }
        const TnCondicao chaveSeq(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and "
                                                 "DATASERVVAR = ?"),
                                  {FCodigoEscrit, cliente->Codigo, servico, FDataGeracao});
        // Falls back on 1 when no number comes back.
        int seq = VarToIntDef(nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("SEQSERVVAR"),
                                                                 chaveSeq),
                              1);
        // Rows of this run reach the table only in GravarCDS, so the table can offer the same
        // number twice. If it offers 4 for two groups of one client and service, the first takes 4
        // and the second max(4, 4 + 1) = 5.
        if (ultimaSeq.contains(par)) seq = qMax(seq, ultimaSeq.value(par) + 1);
        ultimaSeq.insert(par, seq);

        const auto itDif = diferenciados.constFind(par);
        // The special price wins whenever there is one for the pair, even at 0; then comes the
        // service's price, then 0. A special price of 8.126 becomes 8.13, so the total below is
        // built from the price that is shown: 25 x 8.13 = 203.25.
        const Decimal unit = itDif != diferenciados.cend() ? itDif->round(2)
                                                           : (itServico != servicos.cend() ? itServico->Valor : Decimal(0));
        g.Append();
        g.FieldByName(campos::SERVICOVARIAVEL::CODIGOESCRIT)->SetValue(FCodigoEscrit);
        g.FieldByName(campos::SERVICOVARIAVEL::CODIGOCLIENTE)->SetValue(cliente->Codigo);
        g.FieldByName(campos::SERVICOVARIAVEL::CODIGOSERVICOESCRIT)->SetValue(servico);
        g.FieldByName(campos::SERVICOVARIAVEL::DATASERVVAR)->SetAsDate(FDataGeracao);
        g.FieldByName(campos::SERVICOVARIAVEL::SEQSERVVAR)->SetValue(seq);
        g.FieldByName(campos::SERVICOVARIAVEL::QTDADESERVVAR)->SetAsDecimal(Decimal(quantidade));
        g.FieldByName(campos::SERVICOVARIAVEL::VALORUNITSERVVAR)->SetAsDecimal(unit);
        g.FieldByName(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR)->SetAsDecimal(RoundValor(unit * Decimal(quantidade), 2));
        // The advance-payment list selects rows whose situation is not 1, so the services
        // generated here do not appear there.
        g.FieldByName(campos::SERVICOVARIAVEL::SITANTECIPACAO)->SetValue(1);
        g.FieldByName(campos::SERVICOVARIAVEL::CODIGOUSUARIO)->SetValue(con.CodigoUsuario());
        g.FieldByName(campos::SERVICOVARIAVEL::DATAHORALCTO)->SetAsDateTime(Now());
        g.FieldByName(campos::SERVICOVARIAVEL::ORIGEMDADO)->SetValue(1);
        // This is the value that the delete of a later fetch looks for; without it the row would
        // not be replaced.
        g.FieldByName(campos::SERVICOVARIAVEL::CHAVEORIGEM)->SetValue(chaveOrigem);
        g.FieldByName(campos::TarvoDPBuscarDadosFat::RazaoSocialCliente)->SetValue(cliente->Nome.left(50));
        // An unknown service leaves the description unset. The cut to 50 fits the size of the
        // field.
        if (itServico != servicos.cend()) g.FieldByName(campos::TarvoDPBuscarDadosFat::DescrServicoEscrit)->SetValue(itServico->Descricao.left(50));
        g.Post();
    }
    GravarCDS(g, QStringLiteral("SERVICOVARIAVEL"), kChave);
    transacao.Commit();
    // Messages and report wait for the user, so they come after the commit, when the numbering
    // lock is no longer held.
    Msg(ntMsgConfirmacao, MsgConcluido());
    if (substituidos > 0) Msg(ntMsgInformacao, MsgSubstituidos().arg(substituidos));
    // The progress is hidden here, before the report dialog opens; left to the guard, it would
    // stay on screen until the dialog was answered.
    fim.dismiss();
    SetProgressoVisivel(false);
    oferecerRelatorio();
}

void TTarvoDPBuscarDadosFat::oferecerRelatorio()
{
    const int escolha = nMessageDlg(MsgRelatorio(), mtConfirmation,
                                    {QStringLiteral("Sim (Ordem: Código Cliente)"), QStringLiteral("Sim (Ordem: Nome Cliente)"),
                                     QStringLiteral("Não")});
    // The answer is the index of the button: 0 and 1 choose the order, and anything else, such as
    // "Não", ends without a report.
    if (escolha != 0 && escolha != 1) return;
    TTarvoRRServVarGerado relatorio(m_gerados.get(), m_naoGerados.get());
    relatorio.Ordem = escolha == 0 ? QStringLiteral("CODIGOCLIENTE;CODIGOSERVICOESCRIT")
                                   : QStringLiteral("RAZAOSOCIALCLIENTE;CODIGOCLIENTE;CODIGOSERVICOESCRIT");
    relatorio.DataGeracao = FDataGeracao;
    relatorio.DataInicial = FDataInicial;
    relatorio.DataFinal = FDataFinal;
    relatorio.CodigoEscrit = FCodigoEscrit;
    QString arquivo = QStringLiteral("ServicosVariaveisGerados.pdf");
    // arquivo goes in as the suggested name and is then used as the chosen path; giving up the
    // choice leaves the saved data as it is and makes no PDF.
    if (!EscolherArquivoGravar(QStringLiteral("Relatório de conferência"), QStringLiteral("PDF (*.pdf)"), arquivo)) return;
    relatorio.GerarPdf(arquivo);
}
