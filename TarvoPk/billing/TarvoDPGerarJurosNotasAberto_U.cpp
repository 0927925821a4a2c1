/*
 * Works out the interest on a client's open receivables, lists it in an in-memory grid with one
 * row per client, and stores the ticked rows as variable services. Executar keeps the parameters
 * in m_calculo, the listed amounts in m_listados and the interest services already stored in
 * m_cobrados. GerarServicosVariaveis, reached from the grid's button or the save action,
 * calculates again from m_calculo under the numbering lock and refuses the save if the result no
 * longer agrees with those notes. Between the two, the user may change ticks and amounts in the
 * grid.
 */
#include "TarvoDPGerarJurosNotasAberto_U.h"
#include "TarvoGradeMarcacao_U.h"
#include "faturamento/nCalculoInadimplencia.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nLinhaLida.h"
#include "data/nSQLDataSet.h"
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <map>

N_REGISTRAR_CLASSE(TTarvoDPGerarJurosNotasAberto);

namespace {
// The generation's statements: each insert's parameters and the rows it touched.
Q_LOGGING_CATEGORY(lcJurosNotasAberto, "tarvo.faturamento.juros", QtInfoMsg)

// "pNOME=valor, ..." of the insert's parameters, dates as the user reads them.
QString textoParametros(const QStringList& nomes, const QVariantList& valores)
{
    QStringList partes;
    for (int i = 0; i < nomes.size(); ++i) {
        const QVariant& v = valores.value(i);
        QString t;
        if (v.typeId() == QMetaType::QDate) t = FormatarData(v.toDate());
        else if (v.typeId() == QMetaType::QDateTime) t = v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        else t = v.toString();
        partes << nomes[i] + u'=' + t;
    }
    return partes.join(QStringLiteral(", "));
}
// The origin of the variable services of interest.
constexpr int kOrigemJuros = 2;
// These names must match the fields that the form's resource defines for the grid; the client code
// is also its index and the key of Locate.
const QString kCodigoCliente = QStringLiteral("CodigoCliente");
const QString kNomeCliente = QStringLiteral("NomeCliente");
const QString kJuros = QStringLiteral("Juros");
const QString kGerar = QStringLiteral("Gerar");
// Used for the log text alone, because the insert binds by position. The order must follow the
// insert's columns and the list of values, or the log would label values wrongly.
const QStringList kParametrosInsert{
    QStringLiteral("pCODIGOESCRIT"),     QStringLiteral("pCODIGOCLIENTE"),    QStringLiteral("pCODIGOSERVICOESCRIT"),
    QStringLiteral("pDATASERVVAR"),      QStringLiteral("pSEQSERVVAR"),       QStringLiteral("pQTDADESERVVAR"),
    QStringLiteral("pVALORUNITSERVVAR"), QStringLiteral("pVALORTOTALSERVVAR"), QStringLiteral("pCODIGOUSUARIO"),
    QStringLiteral("pDATAHORALCTO"),     QStringLiteral("pORIGEMDADO")};
} // namespace

void TTarvoDPGerarJurosNotasAberto::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_grade = std::make_unique<TnClientDataSet>();
    m_grade->Name = QStringLiteral("nClientDataSet");
    nCriarCampos(*m_grade, Recurso().Fields, Recurso().Arquivo);
    // The grid is a worksheet: its rows reach the database through the insert in
    // GerarServicosVariaveis, so no log of changes is needed.
    m_grade->LogChanges = false;
    m_grade->CreateDataSet();
    m_grade->SetIndexFieldNames(kCodigoCliente);
    SetActionGravar(true);
    npqPowerParam.OnParamChange = [this](TnParamItem& p) {
        if (p.Nome.compare(QStringLiteral("pTipoCalculo"), Qt::CaseInsensitive) == 0) AplicarTipoCalculo(p.GetAsString().trimmed());
    };
    // The handler above answers changes, so the type the panel starts with is applied here.
    AplicarTipoCalculo(Param(QStringLiteral("pTipoCalculo")).GetAsString().trimmed());
}

// Type 2 asks for a currency and type 3 for a percentage, each required while it is enabled. The
// interest base date is closed for type 3 and stays optional for the others, because calcular can
// start from the due date.
void TTarvoDPGerarJurosNotasAberto::AplicarTipoCalculo(const QString& tipo)
{
    const bool moeda = tipo == QStringLiteral("2"), fixo = tipo == QStringLiteral("3");
    npqPowerParam.EdEnabledField(QStringLiteral("pCodigoMoeda"), moeda);
    npqPowerParam.EdRequiredField(QStringLiteral("pCodigoMoeda"), moeda);
    npqPowerParam.EdEnabledField(QStringLiteral("pValorJuros"), fixo);
    npqPowerParam.EdRequiredField(QStringLiteral("pValorJuros"), fixo);
    npqPowerParam.EdEnabledField(QStringLiteral("pDataBaseJuros"), !fixo);
    npqPowerParam.EdRequiredField(QStringLiteral("pDataBaseJuros"), false);
}

void TTarvoDPGerarJurosNotasAberto::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // Without a form there is nothing to show the grid on; the data set itself exists since
    // DataModuleCreate.
    if (!form) return;
    TnOpcoesGrade opcoes;
    opcoes.SomenteAlterar = true;
    opcoes.TituloPagina = QStringLiteral("Juros Calculados");
    TnClientDataSet* ds = m_grade.get();
    const int ixGerar = ds->FieldByName(kGerar)->Index();
    // Highlights the ticked rows. The value is read by row number, so drawing does not depend on
    // the current record, and the field index is looked up once.
    opcoes.Destacar = [ds, ixGerar](int linha) {
        const QVariant v = ds->ValorNaLinha(linha, ixGerar);
        return v.isValid() && v.toInt() == 1;
    };
    form->CriarGrade(ds, QString(), nullptr, opcoes);
    TnGradeMarcacao g;
    g.DataSet = ds;
    g.NomeBotao = QStringLiteral("MarcarTodas");
    g.CaptionBotao = QStringLiteral("MarcarTodas");
    g.DicaBotao = QStringLiteral("Definir Juros a Serem Gerados Como Serviços");
    g.Popup = {{QStringLiteral("Inverter Seleção"), [this] { actMarcarTodasExecuteClick(); }},
               {QStringLiteral("Marcar todas para Sim"), [this] { actMarcarTodasSimExecuteClick(); }},
               {QStringLiteral("Marcar todas para Não"), [this] { actMarcarTodasNaoExecuteClick(); }}};
    g.Tecla = [this](QChar c) { return TeclaGrade(c); };
    // The interest is the column open to editing, so the amount saved may differ from the amount
    // calculated.
    g.CampoEdicao = kJuros;
    g.CaptionGerar = QStringLiteral("Gerar Serviços Variáveis");
    g.Gerar = [this] { GerarServicosVariaveis(); };
    nExecutarGancho(GanchoGradeMarcacao, form, g);
}

// Answers to the name given in DataModuleCreate, in upper or lower case, and returns null for
// another name. The grid stays owned by this object.
TnClientDataSet* TTarvoDPGerarJurosNotasAberto::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? m_grade.get() : nullptr;
}

void TTarvoDPGerarJurosNotasAberto::Executar()
{
    TnDMPowerParam::Executar();
    auto texto = [&](const char* nome) { return Param(QString::fromLatin1(nome)).GetAsString().trimmed(); };
    TnCalculo c;
    c.Escrit = VarToIntDef(texto("pCodigoEscrit"), 0);
    c.Tipo = VarToIntDef(texto("pTipoCalculo"), 1);
    c.DataBase = Param(QStringLiteral("pDataBaseCalculo")).GetAsDate();
    c.DataBaseJuros = Param(QStringLiteral("pDataBaseJuros")).GetAsDate();
    c.Moeda = VarToIntDef(texto("pCodigoMoeda"), 0);
    // The percentage is read for type 3 alone; in the other types it stays zero and calcular does
    // not use it.
    c.Percentual = c.Tipo == 3 ? Param(QStringLiteral("pValorJuros")).GetAsDecimal() : Decimal();
    c.Clientes = texto("pCodigoCliente");
    // Kept because the save must repeat this very calculation, even if the panel has been changed
    // by then.
    m_calculo = c;
    m_listados.clear();
    // Read before the calculation on purpose. A service stored by another run between the two
    // reads is then missing from m_cobrados, and the save notices it as new.
    m_cobrados = lerCobrados(c.Escrit);
    const std::map<int, TnJurosCliente> juros = calcular(c, true);

    TnClientDataSet& g = *m_grade;
    g.DisableControls();
    // Closing and creating the data set drops the rows of an earlier listing, and the index is set
    // again for the new one.
    g.Close();
    g.CreateDataSet();
    g.SetIndexFieldNames(kCodigoCliente);
    for (const auto& [cliente, j] : juros) {
        g.Append();
        g.FieldByName(kCodigoCliente)->SetValue(cliente);
        g.FieldByName(kGerar)->SetValue(1);
        g.FieldByName(kNomeCliente)->SetValue(j.Nome);
        g.FieldByName(kJuros)->SetAsDecimal(j.Juros);
        g.Post();
        // Keeps the calculated amount apart from the grid, where the user may overwrite it; the
        // save compares against this one.
        m_listados[cliente] = j.Juros;
    }
    g.EnableControls();
    actMarcarTodasSimExecuteClick();
}

// Each interest service becomes a text of service, date and number, such as "12 2024-05-31 1",
// grouped by client. GerarServicosVariaveis builds the same text for the rows it writes, so the
// two formats must change together.
std::map<int, std::set<QString>> TTarvoDPGerarJurosNotasAberto::lerCobrados(int escrit) const
{
    std::map<int, std::set<QString>> r;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR "
                                                       "from SERVICOVARIAVEL where CODIGOESCRIT = ? and ORIGEMDADO = ?"),
                                        {escrit, kOrigemJuros});
    while (q.next())
        r[q.value(0).toInt()].insert(QStringLiteral("%1 %2 %3")
                                         .arg(q.value(1).toInt())
                                         .arg(q.value(2).toDate().toString(Qt::ISODate))
                                         .arg(q.value(3).toInt()));
    return r;
}

// Gives the interest per client, summed over the client's receivables. With avisar false, as in
// the check during a save, it shows neither progress nor messages but calculates the same amounts.
std::map<int, TTarvoDPGerarJurosNotasAberto::TnJurosCliente> TTarvoDPGerarJurosNotasAberto::calcular(const TnCalculo& c,
                                                                                                    bool avisar)
{
    // One filter serves both queries, so receipts are read for the same clients as the
    // receivables.
    const TnCondicao filtroCliente = FilterInterval(QStringLiteral("cr.CODIGOCLIENTE"), c.Clientes, true);

    // The receivables: not fully received, of clients whose contract with
    // the office runs.
    struct TnReceber {
        int Cliente;
        QString Nome;
        QDate Vencimento;
        Decimal Valor;
        QVariant Conta;
    };
    std::map<std::pair<int, QString>, TnReceber> receber; // by client and document
    {
        QVariantList v;
        // The receivable's own account comes first, and the contract's account fills in when it
        // has none.
        QString sql = QStringLiteral(
            "select cr.CODIGOCLIENTE, c.RAZAOSOCIALCLIENTE, cr.NUMERODCTOCR, cr.DATAVCTOCR, cr.VALORCR, "
            "coalesce(cr.CODIGOCAIXACONTA, sc.CODIGOCAIXACONTA) "
            "from CONTARECEBER cr "
            "join SERVICOCONTRATO sc on sc.CODIGOESCRIT = cr.CODIGOESCRIT and sc.CODIGOCLIENTE = cr.CODIGOCLIENTE "
            "join CLIENTE c on c.CODIGOCLIENTE = sc.CODIGOCLIENTE "
            "where cr.STATUSCR <> 3 and sc.DATABAIXACLIENTE is null and sc.CODIGOESCRIT = ? ");
        v << c.Escrit;
        sql += filtroCliente.Sql;
        v << filtroCliente.Valores;
        QSqlQuery q = nDMConexao().Executar(sql, v);
        // emplace keeps the first row of a client and document, so a receivable repeated by the
        // joins is counted once.
        while (q.next())
            receber.emplace(std::make_pair(q.value(0).toInt(), q.value(2).toString()),
                            TnReceber{q.value(0).toInt(), q.value(1).toString(), q.value(3).toDate(),
                                      Decimal::fromVariant(q.value(4), 2, QStringLiteral("VALORCR")), q.value(5)});
    }
    // What was received and discounted of each.
    {
        QVariantList v;
        // A null discount must become 0: in SQL a sum with null is null, and the whole receipt
        // would drop out of the total.
        QString sql = QStringLiteral(
            "select cr.CODIGOCLIENTE, cb.NUMERODCTOCR, sum(cb.VALORRCTOCR + coalesce(cb.DESCONTORCTOCR, 0)) "
            "from CONTARECEBIDA cb join CONTARECEBER cr on cr.CODIGOESCRIT = cb.CODIGOESCRIT "
            "and cr.NUMERODCTOCR = cb.NUMERODCTOCR where cr.STATUSCR <> 3 and cr.CODIGOESCRIT = ? ");
        v << c.Escrit;
        sql += filtroCliente.Sql;
        v << filtroCliente.Valores;
        sql += QStringLiteral(" group by cr.CODIGOESCRIT, cr.CODIGOCLIENTE, cb.NUMERODCTOCR");
        QSqlQuery q = nDMConexao().Executar(sql, v);
        while (q.next()) {
            auto it = receber.find(std::make_pair(q.value(0).toInt(), q.value(1).toString()));
            // The receipts query does not look at the contract, so it can return documents that
            // were not listed above; those are passed over.
            if (it == receber.end()) continue;
            const Decimal recebido = Decimal::fromVariant(q.value(2), 2, QStringLiteral("VALORRCTOCR"));
            // The open value does not go below zero: 500.00 with 200.00 received leaves 300.00,
            // and with 520.00 received leaves 0. A receivable without receipts has no row here and
            // keeps its full value.
            it->second.Valor = recebido > it->second.Valor ? Decimal() : it->second.Valor - recebido;
        }
    }

    std::map<int, TnJurosCliente> juros;
    if (avisar) {
        SetProgressoVisivel(true);
        ConfigurarProgressoTotal(int(receber.size()));
        ConfigurarProgressoParcial(int(receber.size()), QStringLiteral("Gerando Juros..."));
    }
    std::unique_ptr<TnCalculoInadimplencia> calculo;
    // Types 1 and 2 reach the calculator as 0 and 1. Type 3 needs no calculator, and the pointer
    // stays null.
    if (c.Tipo != 3) calculo = std::make_unique<TnCalculoInadimplencia>(true, c.DataBase, c.Moeda, c.Tipo - 1);
    for (const auto& par : receber) {
        const TnReceber& r = par.second;
        Decimal juro;
        if (c.Tipo == 3) {
            // A flat percentage that does not grow with the days: 300.00 at 2 gives 6.00. A
            // receivable due on the base date itself is not overdue yet and gives zero.
            if (c.DataBase > r.Vencimento) juro = (r.Valor * c.Percentual / Decimal(100)).round(2);
        } else {
            // Interest runs from the later of the two dates. With a base date of 1 April, a
            // receivable due on 10 March counts from 1 April and one due on 20 April from 20
            // April.
            const QDate inicio = c.DataBaseJuros.isValid() && c.DataBaseJuros > r.Vencimento ? c.DataBaseJuros : r.Vencimento;
            juro = calculo->CalcularJuro(inicio, r.Valor, VarToIntDef(r.Conta, 0));
            if (avisar)
                for (const auto& m : calculo->Mensagens) Msg(TnTipoMensagem(m.first), m.second);
            // The calculator is shared by all receivables, so its messages are cleared after each
            // one, shown or not; otherwise they would be repeated for the next.
            calculo->Mensagens.clear();
        }
        auto it = juros.find(r.Cliente);
        // A client gets an entry even when the interest is zero, so such clients are listed too.
        if (it == juros.end()) it = juros.emplace(r.Cliente, TnJurosCliente{r.Nome, Decimal()}).first;
        it->second.Juros = it->second.Juros + juro;
        if (avisar) {
            IncProgressoTotal();
            IncProgressoParcial();
        }
    }
    return juros;
}

// Rewrites the tick of each row with what novo returns for the old value. Posting does not move a
// row during the walk, because the index is the client code and not the tick. A grid that is not
// open is left alone.
void TTarvoDPGerarJurosNotasAberto::marcar(const std::function<int(int)>& novo)
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active()) return;
    g.First();
    while (!g.Eof()) {
        g.Edit();
        g.FieldByName(kGerar)->SetValue(novo(g.FieldByName(kGerar)->AsInteger()));
        g.Post();
        g.Next();
    }
    g.First();
}

void TTarvoDPGerarJurosNotasAberto::actMarcarTodasExecuteClick() { marcar([](int v) { return v == 1 ? 0 : 1; }); }
void TTarvoDPGerarJurosNotasAberto::actMarcarTodasSimExecuteClick() { marcar([](int) { return 1; }); }
void TTarvoDPGerarJurosNotasAberto::actMarcarTodasNaoExecuteClick() { marcar([](int) { return 0; }); }

// Acts on the current row: Enter turns the tick round, S sets it and N clears it. The result tells
// whether the key was used, so other keys and an empty grid return false.
bool TTarvoDPGerarJurosNotasAberto::TeclaGrade(QChar tecla)
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active() || g.IsEmpty()) return false;
    int valor;
    const int atual = g.FieldByName(kGerar)->AsInteger();
    if (tecla == u'\r' || tecla == u'\n') valor = atual == 1 ? 0 : 1;
    else if (tecla == u'S' || tecla == u's') valor = 1;
    else if (tecla == u'N' || tecla == u'n') valor = 0;
    else return false;
    g.Edit();
    g.FieldByName(kGerar)->SetValue(valor);
    g.Post();
    return true;
}

void TTarvoDPGerarJurosNotasAberto::actGravarExecute()
{
    TnDMPowerParam::actGravarExecute();
    GerarServicosVariaveis();
}

// Returns the number of services inserted. The work runs in two passes over the grid inside one
// transaction: the first checks each ticked row, the second writes, so a refusal comes before the
// first insert.
int TTarvoDPGerarJurosNotasAberto::GerarServicosVariaveis()
{
    TnClientDataSet& g = *m_grade;
    // An amount still being typed is posted first, or the passes below would read the old one.
    if (g.State() == TnDataSetState::Edit || g.State() == TnDataSetState::Insert) g.Post();
    auto texto = [&](const char* nome) { return Param(QString::fromLatin1(nome)).GetAsString().trimmed(); };
    // The interest is written into the office it was listed for; an office
    // changed on the panel since is refused, so that no office gets the
    // interest of another's receivables.
    const int escrit = m_calculo.Escrit;
    if (g.Active() && VarToIntDef(texto("pCodigoEscrit"), 0) != escrit)
        throw EnException(MsgOutroEscritorio().arg(escrit).arg(texto("pCodigoEscrit")));
    // Service and date come from the panel as it stands now, not from the listing, so the same
    // listing can be saved for another service or date.
    const int servico = VarToIntDef(texto("pCodigoServicoEscrit"), 0);
    const QDate data = Param(QStringLiteral("pDataGeracao")).GetAsDate();
    auto& con = nDMConexao();
    std::vector<int> gerados, jaGerados;
    int n = 0;
    {
        TnTransacaoScope transacao;
        // The office's variable services are one number space: under its
        // lock until the commit, a client whose interest of this service and
        // date another run stored (before, or on another desktop meanwhile)
        // is seen, and skipped.
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("SEQSERVVAR"), escrit);
        QSqlQuery ins(con.Database());
        ins.prepare(QStringLiteral(
            "insert into SERVICOVARIAVEL (CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR, "
            "QTDADESERVVAR, VALORUNITSERVVAR, VALORTOTALSERVVAR, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The interest each marked client's row was listed with must still
        // be what is stored gives (a receivable corrected, received or
        // added by another desktop since changes it): otherwise the whole
        // save is refused naming the client, and nothing is written.
        // So must the client's interest services: one stored by another run
        // after the listing charged these receivables already.
        std::vector<std::pair<int, QString>> escritos;
        if (g.Active()) {
            std::map<int, TnJurosCliente> agora;
            std::map<int, std::set<QString>> cobradosAgora;
            bool calculado = false;
            for (g.First(); !g.Eof(); g.Next()) {
                // The same test decides below what is written: ticked and above zero. Rows that
                // will not be written cannot cause a refusal.
                if (g.FieldByName(kGerar)->AsInteger() != 1 || g.FieldByName(kJuros)->AsDecimal().sign() <= 0) continue;
                // The new calculation is made once, at the first row that needs it, and not at all
                // when nothing is ticked.
                if (!calculado) {
                    agora = calcular(m_calculo, false);
                    cobradosAgora = lerCobrados(escrit);
                    calculado = true;
                }
                const int cliente = g.FieldByName(kCodigoCliente)->AsInteger();
                const auto listado = m_listados.find(cliente);
                const auto atual = agora.find(cliente);
                const std::set<QString>& cobrados = cobradosAgora[cliente];
                const std::set<QString>& cobradosLidos = m_cobrados[cliente];
                // Looks for an interest service that the listing did not know. If "12 2024-05-31
                // 1" was known and "12 2024-06-30 1" has appeared since, the save is refused; a
                // service that has disappeared does not refuse it by itself.
                const bool cobradoDepois = std::any_of(cobrados.begin(), cobrados.end(),
                                                       [&](const QString& k) { return !cobradosLidos.count(k); });
                // The comparison uses the calculated amount, not the edited one. Listed at 15.00
                // and edited to 10.00, the row is written with 10.00 if the calculation still
                // gives 15.00, and refused if it now gives 12.00.
                if (listado == m_listados.end() || atual == agora.end() || atual->second.Juros != listado->second ||
                    cobradoDepois)
                    throw EnRegistroAlterado(nMsgRegistroAlterado(QStringLiteral("Juros do cliente %1").arg(cliente)));
            }
            g.First();
            while (!g.Eof()) {
                const Decimal juros = g.FieldByName(kJuros)->AsDecimal();
                if (g.FieldByName(kGerar)->AsInteger() == 1 && juros.sign() > 0) {
                    const int cliente = g.FieldByName(kCodigoCliente)->AsInteger();
                    const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? "
                                                          "and DATASERVVAR = ?"),
                                           {escrit, cliente, servico, data});
                    // Catches services that existed when the listing was made, since later ones
                    // were refused above. The client is reported at the end instead of being
                    // charged twice for this service and date.
                    if (nDMSQLDataSet().PegarTemRegistro(
                            QStringLiteral("SERVICOVARIAVEL"),
                            TnCondicao(chave.Sql + QStringLiteral(" and ORIGEMDADO = ?"), chave.Valores + QVariantList{kOrigemJuros}))) {
                        jaGerados.push_back(cliente);
                        // The loop advances at its end, which continue skips; without this call it
                        // would stay on the same row for ever.
                        g.Next();
                        continue;
                    }
                    // The key leaves out the origin, so the number also counts on from variable
                    // services of other origins under the same office, client, service and date.
                    const QVariant seq = nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("SERVICOVARIAVEL"),
                                                                            QStringLiteral("SEQSERVVAR"), chave);
                    // The order is that of the insert's columns. The quantity is 1, so the same
                    // amount serves as unit value and total, written with two decimals.
                    const QVariantList valores{escrit, cliente, servico, data, seq, 1, juros.toString(2),
                                               juros.toString(2), con.CodigoUsuario(), Now(), kOrigemJuros};
                    for (int i = 0; i < valores.size(); ++i) ins.bindValue(i, valores[i]);
                    qCInfo(lcJurosNotasAberto).noquote()
                        << QStringLiteral("SERVICOVARIAVEL: %1").arg(textoParametros(kParametrosInsert, valores));
                    // The exception leaves the block before Commit, so the rows already inserted
                    // in this save are not committed either.
                    if (!ins.exec()) throw EnDatabaseError(ins.lastError().text());
                    qCInfo(lcJurosNotasAberto).noquote()
                        << QStringLiteral("SERVICOVARIAVEL: %1 linha(s) afetada(s)").arg(ins.numRowsAffected());
                    con.RegistrarTabelaAlterada(QStringLiteral("SERVICOVARIAVEL"), this);
                    escritos.emplace_back(cliente, QStringLiteral("%1 %2 %3")
                                                       .arg(servico)
                                                       .arg(data.toString(Qt::ISODate))
                                                       .arg(seq.toInt()));
                    gerados.push_back(cliente);
                    ++n;
                }
                g.Next();
            }
        }
        transacao.Commit();
        // The new keys join m_cobrados after the commit, so a failed save leaves no key of a row
        // that was not stored. Without them, a second save from this listing would take its own
        // services for another run's and be refused.
        for (const auto& [cliente, chave] : escritos) m_cobrados[cliente].insert(chave);
    }
    for (int cliente : jaGerados) Msg(ntMsgAviso, MsgJaGerado().arg(cliente).arg(FormatarData(data)));
    // Clients skipped as already generated lose their tick together with the written ones.
    gerados.insert(gerados.end(), jaGerados.begin(), jaGerados.end());
    // Written rows are not written again by a second save.
    for (int cliente : gerados)
        if (g.Locate(kCodigoCliente, {cliente})) {
            g.Edit();
            g.FieldByName(kGerar)->SetValue(0);
            g.Post();
        }
    if (g.Active()) g.First();
    // The count covers inserted rows alone: three ticked clients, one of them generated before,
    // give 2.
    Msg(ntMsgConfirmacao, n == 0 ? MsgNenhumGerado() : MsgGerados().arg(n));
    return n;
}
