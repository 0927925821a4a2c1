// The financial data audit: which checks a selection runs, the grid of group
// headings and findings with their sentences, and opening a finding.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "dados_plano_contas.h"
#include "utilities/TarvoDPAuditoriaDados_U.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nIntegracaoContabil.h"
#include <memory>

namespace {

using apoio_faturamento::InserirNota;

// Runs the audit module against a test database and checks the rows it puts in its result dataset.
// The fixture creates the module, replaces its three callbacks with recorders, and offers helpers
// that insert rows straight into the tables. A test inserts data, calls Rodar, then reads the
// dataset through Grade or Grupos, or places the cursor with IrPara and opens the finding. Grade,
// IrPara and the opening call share that one cursor, so the row has to be chosen last. What was
// opened ends up as text in m_eventos, in call order.
struct LinhaGrade {
    QString cadastro;
    QString auditoria;
    bool operator==(const LinhaGrade& o) const { return cadastro == o.cadastro && auditoria == o.auditoria; }
};

// GoogleTest picks this overload up by argument lookup, so a failed grid comparison prints
// readable rows instead of raw bytes. It has to stay in the namespace of LinhaGrade.
void PrintTo(const LinhaGrade& l, std::ostream* os) { *os << l.cadastro.toStdString() << " | " << l.auditoria.toStdString(); }

// The audit sentences put document numbers between double quotes. This must stay above kCliente12
// and kRateio42, which are built from it during static initialisation in the order of definition.
const QString kQ = QStringLiteral("\"");

class AuditoriaDadosTeste : public TnTesteBanco {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so the tests use m_dp without
    // checking it again.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPAuditoriaDados")));
        // Only a view of the module held by m_guarda. The cast gives null if the class name
        // created some other type, and the assertion below stops there before the callbacks are
        // set.
        m_dp = dynamic_cast<TTarvoDPAuditoriaDados*>(m_guarda->get());
        ASSERT_NE(m_dp, nullptr);
        // Records the class name and the key of the current row, for example "form
        // TTarvoDMServicoNota 1/A/345". That shows both which registration was chosen and where it
        // was positioned.
        m_dp->MostrarCadastro = [this](TnDataModule& dm) {
            m_eventos << QStringLiteral("form ") + dm.ClassName() + QStringLiteral(" ") + ChaveAtual(dm);
        };
        // The callback receives only the accounting interface, so a cross-cast reaches the data
        // module that holds the key. The object behind the interface must therefore also be a
        // TnDataModule.
        m_dp->MostrarIntegracao = [this](IDMComIntegracaoContabil& i) {
            m_eventos << QStringLiteral("lancamentos ") + ChaveAtual(*dynamic_cast<TnDataModule*>(&i));
        };
        // Transactions arrive as branch and number, not as a positioned module, so these events
        // carry no class name: "transacao 1 42".
        m_dp->AbrirTransacao = [this](int escrit, const QString& acerto) {
            m_eventos << QStringLiteral("transacao %1 %2").arg(escrit).arg(acerto);
        };
    }

    // The key of a registration's current row, its fields joined by "/".
    static QString ChaveAtual(TnDataModule& dm)
    {
        // The key fields belong to TnDMClientDataSet, so the module passed in must be one. Its
        // current row is read as it stands, without moving the cursor.
        auto* reg = dynamic_cast<TnDMClientDataSet*>(&dm);
        QStringList chave;
        // The parts follow the order in which the module declares its primary key. An invoice
        // declared as branch, series and number gives "1/A/345". Names and values are trimmed so
        // that padding does not reach the expected texts.
        for (const QString& c : reg->ChavePrimaria().split(QLatin1Char(';'), Qt::SkipEmptyParts))
            chave << reg->Campo(c.trimmed())->AsString().trimmed();
        return chave.join(QLatin1Char('/'));
    }

    // `grupos` is a list of group numbers separated by semicolons, such as "1;9". The default
    // period is March 2024 and the branch is fixed at 1, which the helpers also write, so rows
    // need a date in that month to be found by default.
    void Rodar(const QString& grupos, QDate ini = QDate(2024, 3, 1), QDate fim = QDate(2024, 3, 31))
    {
        m_dp->Param(QStringLiteral("pAuditoria")).SetAsString(grupos);
        m_dp->Param(QStringLiteral("pDataIni")).SetAsDate(ini);
        m_dp->Param(QStringLiteral("pDataFim")).SetAsDate(fim);
        m_dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
        // The parameters must be set before this call. Each run gives the dataset new content, so
        // a grid needed later has to be copied with Grade first.
        m_dp->Executar();
    }

    // Heading rows as {title, ""}; finding rows as {registration, sentence}.
    QList<LinhaGrade> Grade() const
    {
        QList<LinhaGrade> linhas;
        TnClientDataSet* ds = m_dp->nClientDataSet;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            // For a heading row the sentence column is replaced by an empty string, so whatever
            // the module stores there is not compared.
            const bool cab = ds->FieldByName(QStringLiteral("Cabecalho"))->AsInteger() == 1;
            linhas.append({ds->FieldByName(QStringLiteral("Cadastro"))->AsString(),
                           cab ? QString() : ds->FieldByName(QStringLiteral("Auditoria"))->AsString()});
        }
        return linhas;
    }

    // The grid row whose sentence contains `trecho`.
    bool IrPara(const QString& trecho)
    {
        TnClientDataSet* ds = m_dp->nClientDataSet;
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->FieldByName(QStringLiteral("Auditoria"))->AsString().contains(trecho)) return true;
        return false;
    }

    // Writes the same code to CLIENTE and PESSOAFINANCEIRO, because the findings name the person
    // while invoices refer to the client. A `pessoa` of 0 is stored as NULL, the state reported as
    // not associated with a client or supplier.
    static void Cliente(int codigo, const QString& nome, int pessoa)
    {
        InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", nome}});
        InserirLinha(QStringLiteral("PESSOAFINANCEIRO"),
                     {{"CODIGOPESSOAFIN", codigo}, {"NOME", nome}, {"CODIGOPESSOA", pessoa == 0 ? QVariant() : QVariant(pessoa)}});
    }

    // The callers give these accounts a classification starting with 3. Account 40, classified
    // under 1, also moves without cost centres in DadosTodosOsTipos and is not expected among the
    // result accounts.
    static void ContaResultado(int codigo, const QString& classif, const QString& descr)
    {
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", codigo}, {"CLASSIFCONTA", classif}, {"TIPOCONTA", 2},
                                                    {"DESCRCONTA", descr}, {"NATURSALDO", 1}});
    }

    // A cash entry of transaction `acerto` on `conta`, with its cost-centre
    // amounts.
    static void Caixa(int caixa, int acerto, int conta, const char* valor, QList<const char*> custos, QDate data = QDate(2024, 3, 15))
    {
        InserirLinha(QStringLiteral("DOVRACAIXA"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", caixa}, {"DATACAIXA", data}, {"TIPOMOVCAIXA", 1},
                      {"CODIGOCONTA", conta}, {"ORIGEMLCTOCAIXA", 1}, {"CODIGOHISTCTB", 1}, {"VALORCAIXA", valor},
                      {"CODIGOUSUARIO", 5}, {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}});
        InserirLinha(QStringLiteral("DOVRAACERTOCX"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"CODIGOCAIXA", caixa}, {"CODIGOCONTA", conta},
                      {"TIPOMOVCAIXA", 1}, {"VALORCAIXA", valor}, {"ORIGEMCAIXA", 1}});
        // Cost centres are numbered from 1 in list order. {"50.00", "30.00"} therefore means 50.00
        // on centre 1 and 30.00 on centre 2, which lines up with the centres configured for
        // account 15.
        int centro = 1;
        for (const char* c : custos)
            InserirLinha(QStringLiteral("DOVRACAIXACUSTO"), {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", caixa},
                                                             {"CODIGOCENTROCUSTO", centro++}, {"VALORCUSTO", c},
                                                             {"NATURLCTOCUSTO", 1}});
    }

    // Accounting postings of an invoice: one debit and one credit.
    static void LancamentosNota(const QString& serie, int numero, int chave, const char* debito, const char* credito)
    {
        InserirLinha(QStringLiteral("SERVICONOTACTB"),
                     {{"CODIGOESCRIT", 1}, {"SERIENS", serie}, {"NUMERONS", numero}, {"DOVRACHAVELCTOCTB", chave}});
        InserirLinha(QStringLiteral("DOVRALCTOCTB"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", chave}, {"DATALCTOCTB", QDate(2024, 3, 5)},
                                                      {"CONTACTBDEB", 112}, {"VALORLCTOCTB", debito}});
        InserirLinha(QStringLiteral("DOVRALCTOCTB"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", chave + 1},
                                                      {"DATALCTOCTB", QDate(2024, 3, 5)}, {"CONTACTBCRED", 311}, {"VALORLCTOCTB", credito}});
        InserirLinha(QStringLiteral("SERVICONOTACTB"),
                     {{"CODIGOESCRIT", 1}, {"SERIENS", serie}, {"NUMERONS", numero}, {"DOVRACHAVELCTOCTB", chave + 1}});
    }

    // People: client 12 without a default address invoiced twice; client 13
    // with one. Result accounts: 15 with 100 % configured and a split of
    // 80.00 of 100.00 in transaction 42 (and 100.00 of 100.00 in 43); 16
    // moved without any apportionment.
    void DadosPessoasERateio()
    {
        Cliente(12, QStringLiteral("ACME"), 99);
        Cliente(13, QStringLiteral("BETA"), 98);
        InserirLinha(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 13}, {"CODIGOENDERECO", 1}, {"PADRAO", "1"}});
        // Client 12 does have an address, but it is not marked as default. This shows that the
        // mere existence of an address row is not enough to pass.
        InserirLinha(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 12}, {"CODIGOENDERECO", 1}, {"PADRAO", "0"}});
        // The two invoices of client 12 should give a single finding, which names A-10 and not A-7
        // when both fall in the period.
        InserirNota(1, QStringLiteral("A"), 7, {{"CODIGOCLIENTE", 12}, {"DATAEMISSAONS", QDate(2024, 3, 5)}});
        InserirNota(1, QStringLiteral("A"), 10, {{"CODIGOCLIENTE", 12}, {"DATAEMISSAONS", QDate(2024, 3, 10)}});
        InserirNota(1, QStringLiteral("A"), 8, {{"CODIGOCLIENTE", 13}, {"DATAEMISSAONS", QDate(2024, 3, 10)}});
        ConfigurarGrupos({1, 2});
        ContaResultado(15, QStringLiteral("3.01.001"), QStringLiteral("Despesas"));
        ContaResultado(16, QStringLiteral("3.01.002"), QStringLiteral("Outras"));
        // 60 + 40 = 100, so account 15 passes the result account check. The same percentages are
        // the reference for the apportionment check of its transactions.
        InserirLinha(QStringLiteral("DOVRACONTACUSTO"), {{"CODIGOCONTA", 15}, {"CODIGOCENTROCUSTO", 1}, {"PERCENTUALCC", "60.00"}});
        InserirLinha(QStringLiteral("DOVRACONTACUSTO"), {{"CODIGOCONTA", 15}, {"CODIGOCENTROCUSTO", 2}, {"PERCENTUALCC", "40.00"}});
        // 50.00 and 30.00 of 100.00 are 50 % and 30 %, against the configured 60 % and 40 %, so
        // transaction 42 is reported. Transaction 43 splits 60.00 and 40.00 and matches.
        Caixa(500, 42, 15, "100.00", {"50.00", "30.00"});
        Caixa(501, 43, 15, "100.00", {"60.00", "40.00"});
        // Account 16 has no configured percentages, so it is reported as a result account.
        // Transaction 44 itself is not expected in the apportionment group.
        Caixa(502, 44, 16, "70.00", {});
    }


    // Postings of a document: one debit, one credit, keys `chave` and
    // `chave` + 1, linked through `tabela` (its key columns and values).
    static void Lancamentos(const QString& tabela, const QVariantMap& doc, int chave, const char* debito, const char* credito)
    {
        InserirLinha(QStringLiteral("DOVRALCTOCTB"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", chave}, {"DATALCTOCTB", QDate(2024, 3, 5)},
                                                      {"CONTACTBDEB", 112}, {"VALORLCTOCTB", debito}});
        InserirLinha(QStringLiteral("DOVRALCTOCTB"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", chave + 1},
                                                      {"DATALCTOCTB", QDate(2024, 3, 5)}, {"CONTACTBCRED", 311}, {"VALORLCTOCTB", credito}});
        for (int k : {chave, chave + 1}) {
            // A fresh copy for each posting, so both link rows carry the same document key and
            // differ only in the posting key.
            QVariantMap v = doc;
            v.insert(QStringLiteral("CODIGOESCRIT"), 1);
            v.insert(QStringLiteral("DOVRACHAVELCTOCTB"), k);
            InserirLinha(tabela, v);
        }
    }

    // `tabelas` lists the kinds of accounting table the account is linked to; left empty, it has
    // no link. The expected sentences tie kind 0 to "Provisão", 1 to "Recebimento/Pagamento" and 3
    // to "Movimento Crédito". A link of another kind does not satisfy the check.
    static void Conta(int codigo, const QString& classif, const QString& descr, QList<int> tabelas = {})
    {
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", codigo}, {"CLASSIFCONTA", classif}, {"TIPOCONTA", 2},
                                                    {"DESCRCONTA", descr}, {"NATURSALDO", 1}});
        for (int t : tabelas)
            InserirLinha(QStringLiteral("DOVRACONTATABELACTB"), {{"CODIGOCONTA", codigo}, {"TIPOCONTACTB", t}, {"CODIGOTABELACTB", 1}});
    }

    // A null `conta` leaves the service without a plan account, which is a finding in itself.
    static void Servico(int codigo, const QString& descr, const QVariant& conta)
    {
        InserirLinha(QStringLiteral("SERVICOESCRIT"), {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", descr},
                                                       {"VALORSERVICOESCRIT", "10.00"}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                                                       {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}, {"CODIGOCAIXAPLANO", conta}});
    }

    // The series is fixed at "A" and the item sequence at 1, so this serves for one item per
    // invoice. A null `codMunic` stands for an invoice issued while the service had no municipal
    // code.
    static void ItemNota(int numero, int servico, const QVariant& codMunic)
    {
        InserirLinha(QStringLiteral("SERVICONOTAITEM"), {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero},
                                                         {"SEQSERVNOTAITEM", 1}, {"CODIGOSERVICOESCRIT", servico},
                                                         {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "10.00"},
                                                         {"VALORTOTALSERVNOTAITEM", "10.00"}, {"CODIGOMUNICIPAL", codMunic}});
    }

    // Writes the contract header, then one percentage per cost centre, numbered from 1. The audit
    // adds the percentages up per client and service: 60 + 30 = 90 is reported, 60 + 40 = 100 is
    // not. With an empty list no percentage row exists, and such a contract is expected to pass.
    static void Contrato(int cliente, int servico, QList<const char*> percentuais)
    {
        InserirLinha(QStringLiteral("SERVICOCONTRATO"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"IRRF", "0"}, {"PIS", "0"},
                                                         {"COFINS", "0"}, {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"},
                                                         {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1}});
        int centro = 1;
        for (const char* p : percentuais)
            InserirLinha(QStringLiteral("SERVICOCONTRATOCUSTO"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente},
                                                                  {"CODIGOSERVICOESCRIT", servico},
                                                                  {"CODIGOCENTROCUSTO", centro++}, {"PERCENTUALCC", p}});
    }

    // The launch date of 12 March lies in the default period; the due date in April does not.
    static void Pagar(int codigo, int pessoa, int conta)
    {
        InserirLinha(QStringLiteral("DOVRACONTAPAGARCAB"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", codigo}, {"CODIGOPESSOAFIN", pessoa},
                      {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 12)}, {"CODIGOCONTA", conta}, {"TIPOVENCTOCAB", 1},
                      {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 4, 12)}, {"VALORPAGCAB", "50.00"}});
    }

    // `finalidade` decides how the transaction is audited. In the expected sentences, 1 goes with
    // a receipt, 2 with a payment and 3 with a movement between accounts.
    static void Acerto(int codigo, int finalidade)
    {
        InserirLinha(QStringLiteral("DOVRAACERTO"), {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", codigo}, {"DATAACERTO", QDate(2024, 3, 20)},
                                                     {"TIPOACERTO", 1}, {"FINALIDADEACERTO", finalidade}});
    }

    // Writes only the link between transaction and account, without the cash entry that Caixa also
    // inserts. Small numbers such as 1 and 2 can therefore be used again in another transaction.
    // For purpose 3, a `tipoMov` of -1 is reported as credit and 1 as debit.
    static void CaixaAcerto(int acerto, int caixa, int conta, int tipoMov)
    {
        InserirLinha(QStringLiteral("DOVRAACERTOCX"), {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"CODIGOCAIXA", caixa},
                                                       {"CODIGOCONTA", conta}, {"TIPOMOVCAIXA", tipoMov}, {"VALORCAIXA", "10.00"},
                                                       {"ORIGEMCAIXA", 1}});
    }

    // The transaction is stored only in the first row and the cash account only in the second.
    // What the two have in common is `receber`, used as a number in one and as document text in
    // the other, so both are needed to get from transaction 80 to its cash account.
    static void Recebimento(int receber, int acerto, int caixaConta)
    {
        InserirLinha(QStringLiteral("DOVRACONTARECEBERBAIXA"), {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 1}, {"CODIGORECEBER", receber},
                                                                {"CODIGORECBAIXA", 1}, {"DATALANCAMENTOBAIXA", QDate(2024, 3, 20)},
                                                                {"VALORBAIXA", "10.00"}, {"CODIGOACERTO", acerto}});
        InserirLinha(QStringLiteral("CONTARECEBIDA"), {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QString::number(receber)}, {"SEQCR", 1},
                                                       {"DATARCTOCR", QDate(2024, 3, 20)}, {"CODIGOCAIXACONTA", caixaConta},
                                                       {"CODIGOUSUARIO", 5}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 20), QTime(8, 0))},
                                                       {"ORIGEMDADO", 1}});
    }

    // One finding of every type, each beside a record that just passes.
    void DadosTodosOsTipos()
    {
        // The trailing numbers in this method are the finding types, 0 to 18. The same numbers
        // mark the expected lines in the test that opens each finding.
        DadosPessoasERateio();                          // 0, 7, 18
        Cliente(20, QStringLiteral("GAMA"), 0);         // 1
        Cliente(21, QStringLiteral("DELTA"), 0);
        apoio_faturamento::InserirContaReceber(1, QStringLiteral("R1"), {{"CODIGOCLIENTE", 20}});
        // Client 21 is as unassociated as client 20, but this receivable carries an invoice series
        // and number, so it is not expected among the receivable findings.
        apoio_faturamento::InserirContaReceber(1, QStringLiteral("R2"), {{"CODIGOCLIENTE", 21}, {"SERIENS", "B"}, {"NUMERONS", 1}});
        Cliente(22, QStringLiteral("EPSILON"), 0);      // 2, 11, 12
        Conta(30, QStringLiteral("2.01.001"), QStringLiteral("Fornecedores"), {1});
        Conta(31, QStringLiteral("2.01.002"), QStringLiteral("Impostos"), {0});
        // Payable 7 triggers three findings: person 22 has no association, account 30 is linked
        // with kind 1 but not kind 0, and its postings below are 50.00 against 49.00. Payable 8
        // passes on each of these points.
        Pagar(7, 22, 30);
        Pagar(8, 12, 31);
        Lancamentos(QStringLiteral("DOVRACONTAPAGARCABCTB"), {{"CODIGOPAGARCAB", 7}}, 400, "50.00", "49.00");
        Lancamentos(QStringLiteral("DOVRACONTAPAGARCABCTB"), {{"CODIGOPAGARCAB", 8}}, 410, "50.00", "50.00");
        Cliente(23, QStringLiteral("ZETA"), 0);         // 3
        // The default address keeps client 23 out of type 0, so invoice 30 brings only the missing
        // association.
        InserirLinha(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 23}, {"CODIGOENDERECO", 1}, {"PADRAO", "1"}});
        InserirNota(1, QStringLiteral("A"), 30, {{"CODIGOCLIENTE", 23}});
        Servico(5, QStringLiteral("Consultoria"), QVariant()); // 4, 5
        Conta(40, QStringLiteral("1.01.040"), QStringLiteral("Honorários"));
        Servico(6, QStringLiteral("Auditoria"), 40);
        // One item gives two findings, since service 5 has neither a municipal code on the invoice
        // nor a plan account. Invoice 30 with service 6 has both.
        ItemNota(8, 5, QVariant());
        ItemNota(30, 6, QStringLiteral("1701"));
        Contrato(13, 6, {"60.00", "30.00"});            // 6
        Contrato(12, 6, {"60.00", "40.00"});
        Contrato(23, 6, {});
        // Account 40 moves without apportionment just as account 16 does, but with a
        // classification under 1 it should not appear.
        Caixa(510, 50, 40, "30.00", {});
        Conta(41, QStringLiteral("1.02.001"), QStringLiteral("Receitas Diversas")); // 8
        Conta(42, QStringLiteral("1.02.002"), QStringLiteral("Aluguéis"));
        // Links account 42 only, so receivable 60 on account 41 is the finding and 61 passes. This
        // is also the one row of the table, which explains why opening the finding for 41 shows
        // the key 1/1/42.
        InserirLinha(QStringLiteral("TABELACTBFINCAIXAPLANO"), {{"CODIGOESCRIT", 1}, {"CODIGOTABCTBFIN", 1}, {"CODIGOCAIXAPLANO", 42}});
        for (int r : {60, 61})
            InserirLinha(QStringLiteral("DOVRACONTARECEBER"),
                         {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 1}, {"CODIGORECEBER", r}, {"CODIGOPESSOAFIN", 12},
                          {"DATALANCAMENTOREC", QDate(2024, 3, 8)}, {"DATAVENCIMENTOREC", QDate(2024, 4, 8)}, {"VALORREC", "10.00"},
                          {"SALDOREC", "10.00"}, {"CODIGOCONTA", r == 60 ? 41 : 42}, {"SITUACAOREC", 1}});
        // One cent of difference, 100.00 against 100.01, is enough for a finding.
        Lancamentos(QStringLiteral("CONTARECEBERCTB"), {{"NUMERODCTOCR", "R1"}}, 500, "100.00", "100.01"); // 9
        Lancamentos(QStringLiteral("CONTARECEBERCTB"), {{"NUMERODCTOCR", "R2"}}, 510, "100.00", "100.00");
        // Invoices 20 and 22 add to those of client 12, yet the expected address sentence still
        // names A-10. The highest number does not decide, and the default date InserirNota gives
        // them must keep A-10 as the one chosen.
        InserirNota(1, QStringLiteral("A"), 20, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 1}}); // 10 (cash)
        InserirNota(1, QStringLiteral("A"), 22, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}});
        LancamentosNota(QStringLiteral("A"), 20, 100, "100.00", "90.00");
        LancamentosNota(QStringLiteral("A"), 22, 300, "100.00", "100.00");
        for (const auto& [codigo, descr] : {std::pair{3, "Banco Alfa"}, std::pair{4, "Banco Beta"}}) // 13
            InserirLinha(QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", descr},
                                                        {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
        // Only cash account 4 is linked, so the receipt into account 3 is reported although both
        // belong to transaction 80.
        InserirLinha(QStringLiteral("TABELACTBFINCAIXACONTA"), {{"CODIGOESCRIT", 1}, {"CODIGOCAIXACONTA", 4},
                                                                {"CODIGOTABCTBFINDEB", 1}, {"CODIGOTABCTBFINCRED", 1}});
        Acerto(80, 1);
        Recebimento(70, 80, 3);
        Recebimento(71, 80, 4);
        Acerto(81, 2);                                  // 14
        Conta(32, QStringLiteral("1.01.001"), QStringLiteral("Bancos"));
        CaixaAcerto(81, 1, 32, -1);
        // Account 30 was created with kind 1, the one a payment transaction needs, so it passes
        // here although it fails as the account of payable 7. Account 32 has no link at all.
        CaixaAcerto(81, 2, 30, 1);
        Acerto(82, 1);                                  // 15
        Acerto(83, 1);
        Lancamentos(QStringLiteral("DOVRAACERTOCTB"), {{"CODIGOACERTO", 82}}, 600, "10.00", "10.10");
        Lancamentos(QStringLiteral("DOVRAACERTOCTB"), {{"CODIGOACERTO", 83}}, 610, "10.00", "10.00");
        Acerto(84, 3);                                  // 16, 17
        Conta(33, QStringLiteral("1.03.001"), QStringLiteral("Aplicações"), {2});
        Conta(34, QStringLiteral("1.03.002"), QStringLiteral("Resgates"), {3});
        Conta(35, QStringLiteral("1.03.003"), QStringLiteral("Poupança"), {3});
        // Account 33 moves as credit but has only kind 2, and account 34 moves as debit but has
        // only kind 3, so each is reported. Account 35 moves as credit with kind 3 and passes.
        CaixaAcerto(84, 1, 33, -1);
        CaixaAcerto(84, 2, 34, 1);
        CaixaAcerto(84, 3, 35, -1);
    }

    // Owns the data module. m_dp points into it and is valid only while this guard lives.
    std::unique_ptr<TnDMGuard> m_guarda;
    TTarvoDPAuditoriaDados* m_dp = nullptr;
    // Filled by the three callbacks in the order they are called. It is not emptied by a new run,
    // so tests that open more than one finding clear it in between.
    QStringList m_eventos;
};

const QString kCliente12 = QStringLiteral("Cliente 12 (ACME), associado à nota fiscal ") + kQ + QStringLiteral("A-10") + kQ
                           + QStringLiteral(", não possui endereço padrão");
// Names the transaction and not the cost centres, so the two centres that differ in transaction 42
// yield one sentence.
const QString kRateio42 = QStringLiteral("O percentual rateado para os centros de custos na conta 15 (Despesas) da transação ")
                          + kQ + QStringLiteral("42") + kQ + QStringLiteral(" difere do configurado no cadastro Plano de Contas");

TEST_F(AuditoriaDadosTeste, PessoasERateioSoRodamSeusTiposComCabecalhoPorGrupo)
{
    DadosPessoasERateio();
    // Group 1 covers people and group 9 the apportionment of transactions. Account 16 would also
    // be a finding in this data, but its group is not selected and must stay out.
    Rodar(QStringLiteral("1;9"));
    EXPECT_EQ(Grade(), (QList<LinhaGrade>{
                           {QStringLiteral("Cadastros - Pessoas"), QString()},
                           {QStringLiteral("Pessoa Financeiro"), kCliente12},
                           {QStringLiteral("Rateio Centros de Custo - Área de trabalho (Transações)"), QString()},
                           {QStringLiteral("Transação"), kRateio42},
                       }));
    // With the result accounts checked too: account 16, moved without any
    // apportionment, by its classification; account 15 adds up to 100 %.
    Rodar(QStringLiteral("0;1;2;3;4;9"));
    // Groups 2 and 3 are selected too but find nothing in this data, so no heading for services or
    // contracts may appear.
    EXPECT_EQ(Grade(), (QList<LinhaGrade>{
                           {QStringLiteral("Cadastros - Pessoas"), QString()},
                           {QStringLiteral("Pessoa Financeiro"), kCliente12},
                           {QStringLiteral("Cadastros - Contas Resultado"), QString()},
                           {QStringLiteral("Contas Resultado"),
                            QStringLiteral("Conta 16 (3.01.002) não possui rateio configurado ou o somatório do percentual difere de 100%")},
                           {QStringLiteral("Rateio Centros de Custo - Área de trabalho (Transações)"), QString()},
                           {QStringLiteral("Transação"), kRateio42},
                       }));
    // The heading "Cadastros" ticked alone stands for the audits under it.
    const QList<LinhaGrade> todosCadastros = Grade();
    // The earlier grid was copied before this run because Grade reads the live dataset, which is
    // now filled again.
    Rodar(QStringLiteral("0;9"));
    EXPECT_EQ(Grade(), todosCadastros);
}

TEST_F(AuditoriaDadosTeste, PeriodoIncluiAsDuasPontasEDataInicialMaiorRecusada)
{
    DadosPessoasERateio();
    // The one-day periods prove that both ends count: if either were left out, 5 to 5 March would
    // find nothing instead of A-7. The range from 5 to 10 March covers both invoices and still
    // gives one finding, for A-10.
    const struct { QDate ini, fim; QString doc; } casos[] = {
        {QDate(2024, 3, 5), QDate(2024, 3, 5), QStringLiteral("A-7")},
        {QDate(2024, 3, 10), QDate(2024, 3, 10), QStringLiteral("A-10")},
        {QDate(2024, 3, 5), QDate(2024, 3, 10), QStringLiteral("A-10")},
    };
    for (const auto& c : casos) {
        Rodar(QStringLiteral("1"), c.ini, c.fim);
        // The two assertions guard the [0] accesses below and also verify that the client is
        // reported once, not once per invoice.
        ASSERT_EQ(m_dp->Grupos().size(), 1u);
        ASSERT_EQ(m_dp->Grupos()[0].Auditorias.size(), 1u);
        EXPECT_EQ(m_dp->Grupos()[0].Auditorias[0].Doc, c.doc) << c.ini.toString(Qt::ISODate).toStdString();
    }
    // The start is one day after the end. Equal dates are accepted, as the cases above show.
    EXPECT_EQ(MensagemDe([&] { Rodar(QStringLiteral("1"), QDate(2024, 3, 11), QDate(2024, 3, 10)); }),
              TTarvoDPAuditoriaDados::MsgDataInvertida());
}

TEST_F(AuditoriaDadosTeste, NotaAVistaSoComAreaDeTrabalhoEAPrazoSoComContasAReceber)
{
    Cliente(12, QStringLiteral("ACME"), 99);
    InserirNota(1, QStringLiteral("A"), 20, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 1}});
    InserirNota(1, QStringLiteral("A"), 21, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}});
    InserirNota(1, QStringLiteral("A"), 22, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}});
    LancamentosNota(QStringLiteral("A"), 20, 100, "100.00", "90.00");
    // One cent apart, the smallest difference the audit has to notice; invoice 22 has equal sums
    // and must never show up.
    LancamentosNota(QStringLiteral("A"), 21, 200, "100.00", "99.99");
    LancamentosNota(QStringLiteral("A"), 22, 300, "100.00", "100.00"); // balanced
    auto nota = [](const char* doc) {
        return LinhaGrade{QStringLiteral("Nota Fiscal"), QStringLiteral("Nota fiscal ") + QString::fromLatin1(doc)
                                                             + QStringLiteral(" com diferença de débitos e créditos nos lançamentos contábeis")};
    };
    const LinhaGrade receber{QStringLiteral("Movimentos - Contas a Receber"), QString()};
    // Both kinds of invoice appear under the receivables heading, even when only group 8 is
    // selected. Selecting both groups gives one heading and not two, and group 7 has nothing to
    // report, so not even a heading remains.
    const struct { const char* grupos; QList<LinhaGrade> grade; } casos[] = {
        {"8", {receber, nota("A-20")}},
        {"6", {receber, nota("A-21")}},
        {"6;8", {receber, nota("A-20"), nota("A-21")}},
        {"7", {}},
    };
    // The same module runs four times in a row, so the last case also shows that a run without
    // findings clears the rows of the one before.
    for (const auto& c : casos) {
        Rodar(QString::fromLatin1(c.grupos));
        EXPECT_EQ(Grade(), c.grade) << c.grupos;
    }
}

TEST_F(AuditoriaDadosTeste, AbrirNotaMostraLancamentosAntesDoCadastroNaChaveDaNota)
{
    Cliente(12, QStringLiteral("ACME"), 99);
    // Invoice 5 has no postings and no finding. It is there so that opening 345 has to locate the
    // record by key rather than land on the first invoice.
    InserirNota(1, QStringLiteral("A"), 5, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}});
    InserirNota(1, QStringLiteral("A"), 345, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}});
    LancamentosNota(QStringLiteral("A"), 345, 100, "100.00", "90.00");
    Rodar(QStringLiteral("6"));
    ASSERT_EQ(m_dp->Grupos().size(), 1u);
    // The finding keeps number and series but not the branch, while the registration key reads
    // 1/A/345. Opening must put the parts in the registration's order and add the branch.
    EXPECT_EQ(m_dp->Grupos()[0].Auditorias[0].Chave, QStringLiteral("345|A"));

    // A heading row opens nothing.
    m_dp->nClientDataSet->First();
    m_dp->AbrirAuditoriaSelecionada();
    EXPECT_TRUE(m_eventos.isEmpty());

    ASSERT_TRUE(IrPara(QStringLiteral("A-345")));
    m_dp->AbrirAuditoriaSelecionada();
    // The order matters: the postings that explain the difference come first, then the invoice
    // form.
    EXPECT_EQ(m_eventos, (QStringList{QStringLiteral("lancamentos 1/A/345"), QStringLiteral("form TTarvoDMServicoNota 1/A/345")}));
    // Still the heading and one finding, because the recorded callbacks correct nothing. The new
    // run and Grade both move the cursor, hence the second IrPara further down.
    EXPECT_EQ(Grade().size(), 2); // the audit ran again

    // The invoice went meanwhile: said so, and nothing else is opened.
    m_eventos.clear();
    ASSERT_TRUE(IrPara(QStringLiteral("A-345")));
    // Removes the invoice after the grid was filled, so the selected row refers to a record that
    // no longer exists.
    ExecutarOutroDesktop(QStringLiteral("delete from SERVICONOTA where NUMERONS = 345"));
    EXPECT_EQ(MensagemDe([&] { m_dp->AbrirAuditoriaSelecionada(); }),
              QStringLiteral("Registro não encontrado no cadastro Nota Fiscal (chave 1, A, 345)."));
    // Empty also of "lancamentos", so the record has to be looked up before the postings are
    // shown.
    EXPECT_TRUE(m_eventos.isEmpty());
}

TEST_F(AuditoriaDadosTeste, RateioAbreATransacaoNaAreaDeTrabalho)
{
    DadosPessoasERateio();
    Rodar(QStringLiteral("9"));
    ASSERT_TRUE(IrPara(QStringLiteral("42")));
    m_dp->AbrirAuditoriaSelecionada();
    // A single event: an apportionment finding opens the transaction by branch and number, without
    // a registration form or postings.
    EXPECT_EQ(m_eventos, QStringList{QStringLiteral("transacao 1 42")});
}

TEST_F(AuditoriaDadosTeste, TodosOsGruposUmaConstatacaoDeCadaTipo)
{
    DadosTodosOsTipos();
    Rodar(QStringLiteral("0;1;2;3;4;5;6;7;8;9"));
    // These helpers decode UTF-8 because the texts contain accented letters; fromLatin1 would
    // garble them.
    auto q = [](const char* s) { return kQ + QString::fromUtf8(s) + kQ; };
    auto cab = [](const char* s) { return LinhaGrade{QString::fromUtf8(s), QString()}; };
    auto l = [](const char* c, const QString& a) { return LinhaGrade{QString::fromUtf8(c), a}; };
    const QString dif = QStringLiteral(" com diferença de débitos e créditos nos lançamentos contábeis");
    const QString semTab = QStringLiteral(", porém sem ligação com tabela contábil");
    const QString naoAssociado = QStringLiteral(", não está associado a um cliente/fornecedor");
    // Findings follow the order of their types within each group, not the order in which the data
    // was inserted. A-20 comes from group 8, yet stands under receivables after the findings of
    // group 6.
    const QList<LinhaGrade> esperado{
        cab("Cadastros - Pessoas"),
        l("Pessoa Financeiro", kCliente12),
        l("Pessoa Financeiro", QStringLiteral("Pessoa 20 (GAMA), associada à conta a receber ") + q("R1") + naoAssociado),
        l("Pessoa Financeiro", QStringLiteral("Pessoa 22 (EPSILON), associada à conta a pagar ") + q("7") + naoAssociado),
        l("Pessoa Financeiro", QStringLiteral("Pessoa 23 (ZETA), associada à nota fiscal ") + q("A-30") + naoAssociado),
        cab("Cadastros - Serviços"),
        l("Serviços", QStringLiteral("Serviço 5 (Consultoria) não possuia código municipal na geração da nota fiscal ") + q("A-8")
                          + QStringLiteral(". Por favor, verifique o campo ") + q("Código Municipal")
                          + QStringLiteral(" deste serviço e gere a nota fiscal novamente")),
        l("Serviços", QStringLiteral("Serviço 5 (Consultoria), incluido na nota fiscal ") + q("A-8")
                          + QStringLiteral(", não está vinculado a um plano de contas")),
        cab("Cadastros - Contratos"),
        l("Contratos", QStringLiteral("Contrato do cliente 13 (BETA) para o serviço 6 (Auditoria) possui somatório do percentual "
                                      "de rateio diferente de 100%")),
        cab("Cadastros - Contas Resultado"),
        l("Contas Resultado",
          QStringLiteral("Conta 16 (3.01.002) não possui rateio configurado ou o somatório do percentual difere de 100%")),
        cab("Movimentos - Contas a Receber"),
        l("Tabelas Contábeis Plano Despesa / Receita",
          QStringLiteral("Plano de contas 41 (Receitas Diversas) associado a conta a receber ") + q("60") + semTab),
        l("Conta a Receber", QStringLiteral("Conta a receber ") + q("R1") + dif),
        l("Nota Fiscal", QStringLiteral("Nota fiscal A-20") + dif),
        cab("Movimentos - Contas a Pagar"),
        l("Plano de Contas", QStringLiteral("Plano de contas 30 (Fornecedores) associado a conta a pagar ") + q("7") + semTab
                                 + QStringLiteral(" (Tipo ") + q("Provisão") + QStringLiteral(")")),
        l("Conta a Pagar", QStringLiteral("Conta a pagar ") + q("7") + dif),
        cab("Movimentos - Área de trabalho (Transações)"),
        l("Tabelas Contábeis Conta",
          QStringLiteral("Conta caixa 3 (Banco Alfa) associado a recebimento efetuado na transação ") + q("80") + semTab),
        l("Plano de Contas", QStringLiteral("Plano de contas 32 (Bancos) associado a pagamento efetuado na transação ") + q("81")
                                 + semTab + QStringLiteral(" (Tipo ") + q("Recebimento/Pagamento") + QStringLiteral(")")),
        l("Transação", QStringLiteral("Transação ") + q("82") + dif),
        l("Plano de Contas", QStringLiteral("Plano de contas 33 (Aplicações) associado a movimentação de crédito (transação ")
                                 + q("84") + QStringLiteral(")") + semTab + QStringLiteral(" (Tipo ") + q("Movimento Crédito")
                                 + QStringLiteral(")")),
        l("Plano de Contas", QStringLiteral("Plano de contas 34 (Resgates) associado a movimentação de débito (transação ")
                                 + q("84") + QStringLiteral(")") + semTab + QStringLiteral(" (Tipo ") + q("Movimento Débito")
                                 + QStringLiteral(")")),
        cab("Rateio Centros de Custo - Área de trabalho (Transações)"),
        l("Transação", kRateio42),
    };
    const QList<LinhaGrade> grade = Grade();
    EXPECT_EQ(grade, esperado);
    // Compares row by row after the whole list, so a failure names the index that differs. The
    // loop stops at the shorter list, so a missing or extra row is caught only by the comparison
    // above.
    for (qsizetype i = 0; i < std::min(grade.size(), esperado.size()); ++i)
        EXPECT_EQ(grade[i], esperado[i]) << i;
}

TEST_F(AuditoriaDadosTeste, CadaTipoAbreSeuCadastroNaChaveDaConstatacao)
{
    DadosTodosOsTipos();
    Rodar(QStringLiteral("0;1;2;3;4;5;6;7;8;9"));
    QStringList abertos;
    // Goes by record number, counted from 1, because opening a finding runs the audit again and
    // the cursor cannot be relied on afterwards. The numbers stay valid since the recorders change
    // no data and each run yields the same rows.
    for (int linha = 1; linha <= m_dp->nClientDataSet->RecordCount(); ++linha) {
        m_dp->nClientDataSet->SetRecNo(linha);
        if (m_dp->nClientDataSet->FieldByName(QStringLiteral("Cabecalho"))->AsInteger() == 1) continue;
        // Cleared for each finding, so that the joined text below holds only what this one opened,
        // such as "lancamentos 1/R1, form TTarvoDMContaReceber 1/R1".
        m_eventos.clear();
        m_dp->AbrirAuditoriaSelecionada();
        abertos << m_eventos.join(QStringLiteral(", "));
    }
    // Types 9, 10 and 12 show the postings before the form. Type 15 also concerns a posting
    // difference, but opens the transaction alone. Types 8 and 13 have no link record to go to, so
    // their forms show the row inserted for the account that passes, 42 and 4.
    EXPECT_EQ(abertos, (QStringList{
                           "form TKestuDMPESSOA 12",                     // 0
                           "form TKestuDMPESSOA 20",                     // 1
                           "form TKestuDMPESSOA 22",                     // 2
                           "form TKestuDMPESSOA 23",                     // 3
                           "form TTarvoDMServicoEscrit 5",               // 4
                           "form TTarvoDMServicoEscrit 5",               // 5
                           "form TTarvoDMServicoContrato 1/13",          // 6
                           "form TnDovraDMDOVRACONTA 16",                // 7
                           "form TTarvoDMTabelaCtbFinCaixaPlano 1/1/42", // 8: opened as it stands
                           "lancamentos 1/R1, form TTarvoDMContaReceber 1/R1",
                           "lancamentos 1/A/20, form TTarvoDMServicoNota 1/A/20",
                           "form TnDovraDMDOVRACONTA 30",                // 11
                           "lancamentos 1/7, form TnDovraDMDOVRAContaPagarCab 1/7",
                           "form TTarvoDMTabelaCtbFinCaixaConta 1/4",    // 13: opened as it stands
                           "form TnDovraDMDOVRACONTA 32",                // 14
                           "transacao 1 82",                             // 15
                           "form TnDovraDMDOVRACONTA 33",                // 16
                           "form TnDovraDMDOVRACONTA 34",                // 17
                           "transacao 1 42",                             // 18
                       }));
}

} // namespace
