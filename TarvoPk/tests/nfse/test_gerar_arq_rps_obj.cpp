// The RPS lot of the object-model NFS-e systems: the RPS rows handed to the
// provider's generator, the lots by the generator's limit, the lot and answer
// files, the transmitter's answer (protocol, errors, issued NFS-e), the
// generate-only and cancellation runs, and what is released when a provider
// class fails. The provider classes are doubles.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSBase_U.h"
#include "nfse/rps/TarvoDPGerarArqRpsObj_U.h"
#include "nfse/nUtilNFSE.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>

namespace {

using apoio_faturamento::InserirNota;

// What the provider doubles saw and answer.
struct RpsObjCenario {
    // Answer of PegarQtdeMaximaRps. With RPS 5, 6 and 7 a limit of 1 makes three lots of one RPS,
    // while 0 means no limit and puts the three into a single lot.
    int maximo = 0;
    // Each flag makes its double throw an EnException. The generator notes the progress before it
    // throws, but both throw before they record rows or lots, so a failed run leaves those lists
    // empty.
    bool falharGerador = false, falharTransmissor = false;
    // Template of the generator's answer, copied at each Exec. A null LoteGerado asks for a
    // default XML carrying the lot number; a text set by the test goes out as it is.
    TnGeradorLoteResponse gerado;
    // Optional script for the transmitter, called with the lot number. When it is empty the double
    // answers with a bare XML content, without protocol, errors, NFS-e or certificate.
    std::function<TnTransmitidorLoteResponse(int lote)> transmitido;
    // seen
    QList<QList<int>> rpsPorLote;      // IdentificacaoRpsNumero of each Exec
    QList<int> itensPorRps;            // the item rows a generator standing on each RPS sees
    QList<int> lotesGerados;           // NumeroLote of the first row
    QStringList ambientes;             // CfgNfse->TipoAmbiente
    QList<bool> somenteGeracao;
    QList<int> cancelamentos;
    QStringList progressoGerador;      // the process's partial progress while Exec runs
    QList<int> lotesEnviados;
    QStringList lotesTexto, certificados;
    // Not owned. Processo() sets it to the process it creates, so a new RpsObjCenario has to be
    // assigned before Processo() is called; assigned later, it would put this back to null and the
    // generator would record no progress.
    TnDMPowerParam* processo = nullptr;
};

// Stands in for the provider's generator and writes what it receives into the scenario. It holds a
// reference, not a copy, so a test may still change the answers after the process has been built,
// and the scenario must outlive the process that owns the double.
class RpsObjGeradorDuplo : public TnGeradorLote {
public:
    explicit RpsObjGeradorDuplo(RpsObjCenario& c) : m_c(c) {}
    int PegarQtdeMaximaRps() override { return m_c.maximo; }
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest& r) override
    {
        // Read before the failure flag is tested, so that a run which fails here still shows which
        // progress was active at the time of the call.
        if (m_c.processo)
            m_c.progressoGerador << QStringLiteral("%1/%2").arg(m_c.processo->CaptionProgressoParcial())
                                        .arg(m_c.processo->ProgressoParcialTotal());
        if (m_c.falharGerador) throw EnException(QStringLiteral("O gerador falhou."));
        QList<int> numeros;
        // The item count is taken while the cursor stands on each RPS, which checks that
        // CdsItensNota follows the current row. Were it tied to the whole lot, three invoices of
        // one item would give 3, 3, 3 and not 1, 1, 1.
        for (r.CdsRps->First(); !r.CdsRps->Eof(); r.CdsRps->Next()) {
            numeros << r.MapperRps->IdentificacaoRpsNumero->AsInteger();
            m_c.itensPorRps << r.CdsItensNota->RecordCount();
        }
        // The loop leaves the cursor past the last row, so it goes back to the first before
        // NumeroLote is read. An empty dataset has no row to read and is recorded as lot 0.
        r.CdsRps->First();
        m_c.rpsPorLote << numeros;
        m_c.lotesGerados << (r.CdsRps->IsEmpty() ? 0 : r.MapperRps->NumeroLote->AsInteger());
        m_c.ambientes << (r.CfgNfse ? r.CfgNfse->TipoAmbiente : QStringLiteral("<nenhum>"));
        m_c.somenteGeracao << r.SomenteGeracao;
        m_c.cancelamentos << r.Cancelamento;
        // Works on a copy because the default text depends on the lot. If the text were stored in
        // the scenario, the second call would find it filled and lot 13 would go out with the
        // number 12.
        TnGeradorLoteResponse g = m_c.gerado;
        // The test is for null, not for empty: a generator answer deliberately set to an empty
        // text would be left alone.
        if (g.LoteGerado.isNull())
            g.LoteGerado = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Lote numero=\"%1\"/>")
                               .arg(m_c.lotesGerados.last());
        return g;
    }
private:
    RpsObjCenario& m_c;
};

// Stands in for the transmitter. It keeps the lot number, text and certificate of each call in
// three parallel lists, so the same index in them belongs to the same send.
class RpsObjTransmissorDuplo : public TnTransmitidorLote {
public:
    explicit RpsObjTransmissorDuplo(RpsObjCenario& c) : m_c(c) {}
    TnTransmitidorLoteResponse Exec(const TnTransmitidorLoteRequest& r) override
    {
        // Thrown before the lot is recorded, so lotesEnviados lists only calls that got past this
        // point.
        if (m_c.falharTransmissor) throw EnException(QStringLiteral("O transmissor falhou."));
        m_c.lotesEnviados << r.NumeroLote;
        m_c.lotesTexto << r.Lote;
        m_c.certificados << r.Certificado;
        if (m_c.transmitido) return m_c.transmitido(r.NumeroLote);
        TnTransmitidorLoteResponse t;
        t.Conteudo = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><retorno/>");
        return t;
    }
private:
    RpsObjCenario& m_c;
};

// The lot query the process starts: records the lot and the certificate.
class RpsObjConsultaDupla : public TnDMPowerParam, public InConsultaLoteRPS {
public:
    RpsObjConsultaDupla()
    {
        // The parameters have to exist before the process can fill them in. Executar reads the lot
        // back from pNumeroLoteRPS, so the recorded number is the one that was really handed over.
        for (const char* p : {"pCodigoEscrit", "pNumeroLoteRPS", "pPastaDestino"})
            npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
    }
    void SetProcessoUser(TnDMPowerParam*) override {}
    void SetCertificado(const QString& c) override { Certificados() << c; }
    void Executar() override { Lotes() << Param("pNumeroLoteRPS").GetAsInteger(); }
    // Static because the process gets the query from the class registry and the test holds no
    // pointer to that object. The list outlives each instance and therefore has to be cleared
    // between tests and between cases.
    static QList<int>& Lotes()
    {
        static QList<int> l;
        return l;
    }
    static QStringList& Certificados()
    {
        static QStringList c;
        return c;
    }
};

using RpsObjProcesso = std::unique_ptr<TTarvoDPGerarArqRpsObj, void (*)(TTarvoDPGerarArqRpsObj*)>;

// Fixture with a database holding one office, one client and three invoices, a temporary folder
// for the files and the doubles' scenario. Tests change rows with SQL, build a process with
// Processo(), run it and then compare the scenario, the folder, the tables and the message tree.
class GerarRpsObjTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        // With the wait at 0 the tests can tell a wait that was asked for, recorded as 0 in
        // m_esperas, from no wait at all, which leaves that list empty.
        QSettings().setValue(SnChaveEsperaConsultaLote, 0);
        // The process finds the lot query by this class name, so the double takes the real class's
        // place under the same name. The registry is shared by the whole test program, which is
        // why TearDown has to put the real class back.
        nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
        nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                       [] { return static_cast<TnDataModule*>(new RpsObjConsultaDupla()); });
        RpsObjConsultaDupla::Lotes().clear();
        RpsObjConsultaDupla::Certificados().clear();

        // Rows go in after the rows of this setup whose codes they use: country, state and
        // municipality, then the establishment, the configuration and the office. Keep that order
        // when adding rows.
        InserirLinha("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
        InserirLinha("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 1058},
                                {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 42}});
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"},
                                   {"CODIGORAIS", 4205407}, {"CODIGOFEDERAL", 4205407}});
        // Second municipality, with the code 4204202. The client lives in municipality 10 until a
        // case moves it here to see the columns that change for this code.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Itajaí"},
                                   {"CODIGORAIS", 4204202}, {"CODIGOFEDERAL", 4204202}});
        InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                               {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "000123"},
                               {"CODIGOTIPOLOGRAD", 1}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10},
                               {"CEPENDERESTAB", "88010-000"}, {"COMPLENDERESTAB", "Sala 2"}});
        // Environment '2' is the test environment and '1' the production one. The configuration
        // text is stored encrypted, as key=value lines, and its address is on the local machine,
        // so no real provider is named.
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Memory"}, {"TIPOAMBIENTE", "2"},
                                 {"CONFIGURACOES", CifrarConfiguracoes(QStringLiteral("Url=http://127.0.0.1:1/nada\r\n"
                                                                                      "hashValidador=H4sh-Obj-55"))}});
        // System 102 is the neutral choice: the column cases switch to 136, 159 or 160 where the
        // RPS is filled in differently, and use 102 as the "other system" they compare with.
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1}, {"SISTEMANFSE", 102}, {"CODIGOCFGNFSE", 1}});
        // The last lot number is 11 and Processo() asks for lot 12, so a run that records its lot
        // moves this column and one that does not leaves 11.
        InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                       {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                       {"DETALHASERVICOSNF", 1}, {"NUMEROLOTE", 11}});
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", "Cliente Doze Ltda"},
                                 {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"},
                                 {"CODIGOMUNIC", 10}, {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Beira-Mar"},
                                 {"NUMENDERCLIENTE", "100"}, {"BAIRROENDERCLIENTE", "Centro"},
                                 {"COMPLENDERCLIENTE", "Bloco B"}, {"CEPENDERCLIENTE", "88015-200"},
                                 {"NUMEROFONECLIENTE", "(48) 3333.4444"}});
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"IRRF", "1"}, {"PIS", "1"},
                                         {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                         {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
        // A service of type 1, unit HR. A later case adds service 11 of type 2 to the same invoice
        // to see it left out of the service value.
        InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 10}, {"DESCRSERVICOESCRIT", "CONSULTORIA"},
                                       {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"},
                                       {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1},
                                       {"UNIDSERVICOESCRIT", "HR"}});
        for (int n : {5, 6, 7}) RpsObjNota(n);
    }
    void TearDown() override
    {
        // The setting lives outside the database and would otherwise stay at 0 for the tests that
        // follow. It is removed, not restored, so they start from the built-in default.
        QSettings().remove(SnChaveEsperaConsultaLote);
        nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
        nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                       [] { return static_cast<TnDataModule*>(new TTarvoDPConsultarLoteRPSBase()); });
        TnTesteBanco::TearDown();
    }
    // An invoice of 1000.00 (PIS 6.50, COFINS 30.00, IRRF 15.00, CSLL 10.00)
    // with one item of service 10 and its complement.
    static void RpsObjNota(int numero, const QVariantMap& nota = {}, const QVariantMap& complem = {}, bool item = true,
                           bool complemento = true)
    {
        // The withheld taxes add up to 6.50 + 30.00 + 15.00 + 10.00 = 61.50, hence the net value
        // of 938.50 expected from an invoice of 1000.00. The ISS of 50.00 is not deducted; a
        // withheld ISS of 20.00 is, which gives 918.50.
        QVariantMap n{{"CODIGOCLIENTE", 12}, {"VALORPIS", "6.50"}, {"VALORCOFINS", "30.00"}, {"VALORIRRF", "15.00"},
                      {"VALORCSLL", "10.00"}, {"VALORISS", "50.00"}, {"ALIQISS", "5"}};
        // Inserting an existing key replaces its value, so the caller's columns win over the
        // defaults above and new ones are added. The complement below is merged the same way.
        for (auto it = nota.begin(); it != nota.end(); ++it) n.insert(it.key(), it.value());
        InserirNota(1, "A", numero, n);
        if (item)
            InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", 1},
                                             {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"},
                                             {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"},
                                             {"CODIGOMUNICIPAL", "1701"}});
        if (!complemento) return;
        // A full complement with construction turned off and the Simples Nacional option at "1".
        // Without a complement row the process leaves the invoice out of the lot, with a warning.
        QVariantMap c{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"RPSSUBSTITUIDO", "0"},
                      {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                      {"NATUREZAOPERACAO", 1}, {"SIGLAESTADOLOCALTRIB", "SC"}, {"CODIGOMUNICLOCALTRIB", 10},
                      {"SIGLAESTADOLOCALPREST", "SC"}, {"CODIGOMUNICLOCALPREST", 10}, {"OPTANTESIMPLESNACIONAL", "1"},
                      {"INCENTIVADORCULTURAL", "0"}, {"CODIGOCNAESERVICO", "6920601"}, {"CODIGOTRIBMUNICSERVICO", "0107"}};
        for (auto it = complem.begin(); it != complem.end(); ++it) c.insert(it.key(), it.value());
        InserirLinha("SERVICONOTACOMPLEM", c);
    }
    // Builds a process ready to run over the invoices inicio to fim of series A as lot 12, wired
    // to the current scenario. Callers may still change parameters before Executar. With
    // comTransmissor false no transmitter is set, and the run ends with the lot file.
    RpsObjProcesso Processo(int inicio, int fim, bool comTransmissor = true)
    {
        auto* p = dynamic_cast<TTarvoDPGerarArqRpsObj*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarArqRPSObj")));
        // An EXPECT because the fatal ASSERT macros return without a value and so do not compile
        // in a function that returns one.
        EXPECT_NE(p, nullptr);
        // The module is released through DestruirDMDefinitivo instead of a plain delete. The guard
        // is created before anything else is done with the process, so it is also released when a
        // later step or the test itself throws.
        RpsObjProcesso r{p, [](TTarvoDPGerarArqRpsObj* x) { DestruirDMDefinitivo(x); }};
        // The process takes ownership of the doubles, while what they record stays in m_cenario
        // and can be read after the run.
        p->SetGeradorLote(std::make_unique<RpsObjGeradorDuplo>(m_cenario));
        if (comTransmissor) p->SetTransmitidorLote(std::make_unique<RpsObjTransmissorDuplo>(m_cenario));
        p->Param("pCodigoEscrit").SetValue("1");
        p->Param("pSerieNF").SetValue("A");
        p->Param("pNumNotaInicio").SetValue(QString::number(inicio));
        p->Param("pNumNotaFinal").SetValue(QString::number(fim));
        p->Param("pLote").SetValue("12");
        p->Param("pPath").SetValue(m_pasta.path());
        m_esperas.clear();
        // Replaces the real wait: the milliseconds asked for are noted and no time passes. The
        // lambda uses the fixture, so the process must not outlive the test.
        p->Esperar = [this](int ms) { m_esperas << ms; };
        m_cenario.processo = p;
        return r;
    }
    QString NoDir(const QString& nome) const { return QDir(m_pasta.path()).filePath(nome); }
    // A file that cannot be opened reads as an empty array, so comparing a missing file with
    // expected bytes fails as a difference and needs no separate check.
    static QByteArray Bytes(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static int LoteGravado() { return Valor("select NUMEROLOTE from CFGESCRITORIO where CODIGOESCRIT = 1").toInt(); }

    QTemporaryDir m_pasta;
    RpsObjCenario m_cenario;
    QList<int> m_esperas;
};

// A column of the current row of the RPS dataset as text: "nulo", a boolean
// as true/false, a number with two decimals.
QString RpsObjColuna(TnClientDataSet& ds, const QString& coluna)
{
    const TnField* f = ds.FieldByName(coluna);
    // Null is tested before the type, so a column without a value shows as "nulo" and is not
    // mistaken for 0.00, false or an empty text.
    if (f->IsNull()) return QStringLiteral("nulo");
    switch (f->DataType()) {
    case TnFieldType::Boolean: return f->AsBoolean() ? QStringLiteral("true") : QStringLiteral("false");
    // The fixed two decimals let the cases compare values as text: 1000 and 1000.00 both read
    // "1000.00".
    case TnFieldType::Decimal: return f->AsDecimal().toString(2);
    default: return f->AsString();
    }
}

} // namespace

// Lots are numbered upwards from pLote, one for each group the generator's limit allows. The first
// send has no certificate; the one its answer names is handed to the sends after it, so three lots
// give an empty text followed by A1:ESCRIT:1 twice.
TEST_F(GerarRpsObjTeste, LotesPeloLimiteDoGeradorComOCertificadoDoPrimeiroEnvio)
{
    const struct {
        int maximo;
        QList<QList<int>> rps;
        QList<int> lotes;
    } casos[] = {
        {1, {{5}, {6}, {7}}, {12, 13, 14}},
        {0, {{5, 6, 7}}, {12}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.maximo);
        // The first case leaves the recorded lot at 14. It goes back to 11 so that the 12 expected
        // from the second case is written by that run.
        ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 11");
        // The folder lives as long as the test and its whole listing is compared below, so files
        // of the case before would count as unexpected.
        for (const QString& f : QDir(m_pasta.path()).entryList(QDir::Files)) QFile::remove(NoDir(f));
        m_cenario = RpsObjCenario();
        m_cenario.maximo = c.maximo;
        m_cenario.transmitido = [](int lote) {
            TnTransmitidorLoteResponse t;
            t.Conteudo = QStringLiteral("<r>%1</r>").arg(lote);
            t.CertificadoUtilizado = QStringLiteral("A1:ESCRIT:1");
            return t;
        };
        auto p = Processo(5, 7);
        p->Executar();
        EXPECT_EQ(m_cenario.rpsPorLote, c.rps);
        // The parentheses matter: this is a list of three elements equal to 1, one for each RPS
        // over all lots, and not the list 3, 1.
        EXPECT_EQ(m_cenario.itensPorRps, QList<int>(3, 1));
        EXPECT_EQ(m_cenario.lotesGerados, c.lotes);
        EXPECT_EQ(m_cenario.lotesEnviados, c.lotes);
        QStringList certificados{QString()};
        while (certificados.size() < c.lotes.size()) certificados << QStringLiteral("A1:ESCRIT:1");
        EXPECT_EQ(m_cenario.certificados, certificados);
        QStringList esperados;
        for (int l : c.lotes)
            esperados << QStringLiteral("Envio_Lote_%1_Retorno.xml").arg(l) << QStringLiteral("Lote_RPS_%1.xml").arg(l);
        // The names are built lot by lot, but the folder is listed by name, where the Envio files
        // come before the Lote files. Sorting puts both sides in the same order.
        esperados.sort();
        EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files, QDir::Name), esperados);
        for (int i = 0; i < c.lotes.size(); ++i)
            EXPECT_EQ(m_cenario.lotesTexto.value(i),
                      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Lote numero=\"%1\"/>").arg(c.lotes[i]));
        // The office keeps the number of the last lot made, 14 for three lots from 12, not the
        // first and not the number of lots.
        EXPECT_EQ(LoteGravado(), c.lotes.last());
        // No answer here carries a protocol, so there is nothing to query and the lot query must
        // not have been started.
        EXPECT_TRUE(RpsObjConsultaDupla::Lotes().isEmpty());
    }
}

TEST_F(GerarRpsObjTeste, SemTransmissorSomenteGeracaoECancelamento)
{
    {
        SCOPED_TRACE("sem transmissor");
        auto p = Processo(5, 7, false);
        p->Executar();
        EXPECT_TRUE(QFile::exists(NoDir("Lote_RPS_12.xml")));
        EXPECT_FALSE(QFile::exists(NoDir("Envio_Lote_12_Retorno.xml")));
        EXPECT_TRUE(m_cenario.lotesEnviados.isEmpty());
        EXPECT_TRUE(RpsObjConsultaDupla::Lotes().isEmpty());
        // The lot number is used up by generating: it is recorded even though nothing was sent.
        EXPECT_EQ(LoteGravado(), 12);
    }
    // An office without NFS-e configuration: generating only, the generator
    // sees the production environment; sending, the lookup's failure ends the run.
    ExecutarOutroDesktop("update ESCRITORIO set CODIGOCFGNFSE = null");
    {
        SCOPED_TRACE("somente geração");
        m_cenario = RpsObjCenario();
        auto p = Processo(5, 7);
        // The folder is shared by the blocks of this test and still holds the files of lot 12. A
        // number of its own for each block keeps the file checks from being met, or broken, by an
        // earlier one.
        p->Param("pLote").SetValue("13");
        // A transmitter is set on this process, so the empty list of sent lots below comes from
        // this switch and not from a missing class.
        p->SetIgnorarEnvio(true);
        p->Executar();
        EXPECT_EQ(m_cenario.ambientes, QStringList{QStringLiteral("1")});
        EXPECT_EQ(m_cenario.somenteGeracao, QList<bool>{true});
        EXPECT_TRUE(QFile::exists(NoDir("Lote_RPS_13.xml")));
        EXPECT_TRUE(m_cenario.lotesEnviados.isEmpty());
        EXPECT_FALSE(QFile::exists(NoDir("Envio_Lote_13_Retorno.xml")));
    }
    {
        SCOPED_TRACE("envio sem configuração");
        m_cenario = RpsObjCenario();
        auto p = Processo(5, 7);
        p->Param("pLote").SetValue("14");
        EXPECT_THROW(p->Executar(), EnException);
        // The exception comes before the generator is called, so no RPS reached it and no lot file
        // is left behind by a run that could not be sent.
        EXPECT_TRUE(m_cenario.rpsPorLote.isEmpty());
        EXPECT_FALSE(QFile::exists(NoDir("Lote_RPS_14.xml")));
    }
    ExecutarOutroDesktop("update ESCRITORIO set CODIGOCFGNFSE = 1");
    {
        SCOPED_TRACE("cancelamento");
        // The first block recorded lot 12. Going back to 11 makes the last check of this block
        // show that a cancellation does not record a lot number.
        ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 11");
        m_cenario = RpsObjCenario();
        m_cenario.gerado.RetornoCancelamento.Sucesso = true;
        m_cenario.gerado.RetornoCancelamento.Mensagem = QStringLiteral("NFS-e 901 cancelada");
        auto p = Processo(5, 5);
        p->Param("pLote").SetValue("15");
        p->Param("pCancelamento").SetValue("1");
        p->Executar();
        EXPECT_EQ(m_cenario.cancelamentos, QList<int>{1});
        // The generator's cancellation answer reaches the caller unchanged through
        // RetornoCancelamento().
        EXPECT_TRUE(p->RetornoCancelamento().Sucesso);
        EXPECT_EQ(p->RetornoCancelamento().Mensagem, QStringLiteral("NFS-e 901 cancelada"));
        // The double still answers with a default lot text, but in a cancellation run the process
        // neither writes nor sends it.
        EXPECT_FALSE(QFile::exists(NoDir("Lote_RPS_15.xml")));
        EXPECT_TRUE(m_cenario.lotesEnviados.isEmpty());
        EXPECT_EQ(LoteGravado(), 11);
    }
}

// The extensions of the lot and of the answer come from the two responses. An empty extension
// means xml, and one that is given also names the file.
TEST_F(GerarRpsObjTeste, ExtensaoDoLoteEDaResposta)
{
    const struct {
        const char* extensao;
        const char* lote;
        const char* resposta;
    } casos[] = {
        {"", "Lote_RPS_12.xml", "Envio_Lote_12_Retorno.xml"},
        {"json", "Lote_RPS_12.json", "Envio_Lote_12_Retorno.json"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.extensao);
        for (const QString& f : QDir(m_pasta.path()).entryList(QDir::Files)) QFile::remove(NoDir(f));
        m_cenario = RpsObjCenario();
        const QString ext = QString::fromLatin1(c.extensao);
        m_cenario.gerado.ExtensaoArquivo = ext;
        // With a json extension the text has no XML declaration. The accented letters are there to
        // show the encoding of the written file.
        if (!ext.isEmpty()) m_cenario.gerado.LoteGerado = QStringLiteral("{\"razao\": \"Construção\"}");
        m_cenario.transmitido = [ext](int) {
            TnTransmitidorLoteResponse t;
            t.Conteudo = ext.isEmpty() ? QStringLiteral("<ok/>") : QStringLiteral("{\"ok\": true}");
            t.ExtensaoArquivo = ext;
            return t;
        };
        auto p = Processo(5, 5);
        p->Executar();
        EXPECT_TRUE(QFile::exists(NoDir(QString::fromLatin1(c.lote))));
        EXPECT_TRUE(QFile::exists(NoDir(QString::fromLatin1(c.resposta))));
        // Exactly two files: with json there must be no xml copy of the lot or the answer beside
        // them.
        EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files).size(), 2);
        if (!ext.isEmpty()) {
            // The file is plain UTF-8 without a byte order mark: ç is C3 A7 and ã is C3 A3. The
            // transmitter gets the same content as text, not as these bytes.
            EXPECT_EQ(Bytes(NoDir(QString::fromLatin1(c.lote))), QByteArray("{\"razao\": \"Constru\xC3\xA7\xC3\xA3o\"}"));
            EXPECT_EQ(m_cenario.lotesTexto, QStringList{QStringLiteral("{\"razao\": \"Construção\"}")});
        }
    }
}

TEST_F(GerarRpsObjTeste, RespostasDoProvedor)
{
    // Summary of one issued NFS-e. NumeroNS and SerieNS lead back to the RPS, which is how 901
    // ends up in the complement of invoice 5 and 902 in that of invoice 6.
    auto resumo = [](const char* nfse, int rps) {
        TnNfseResumo n;
        n.NfseNumero = QString::fromLatin1(nfse);
        n.NumeroNS = rps;
        n.SerieNS = QStringLiteral("A");
        n.CodigoVerif = QStringLiteral("CV") + QString::fromLatin1(nfse);
        n.DataEmissao = QDateTime(QDate(2024, 3, 6), QTime(0, 0));
        return n;
    };
    const struct {
        const char* nome;
        TnTransmitidorLoteResponse resposta;
        QStringList confirmacoes, erros;
        bool protocoloGravado;
        QList<int> consultas;
    } casos[] = {
        {"protocolo e erros",
         [] {
             // Protocol and errors come together on purpose: the errors must not keep the protocol
             // from being recorded or the lot from being queried.
             TnTransmitidorLoteResponse t;
             t.Protocolo = QStringLiteral("P-1");
             t.Erros = {QStringLiteral("E1 primeiro"), QStringLiteral("E2 segundo")};
             t.Conteudo = QStringLiteral("<r/>");
             return t;
         }(),
         {QStringLiteral("O lote RPS nº 12 foi recebido com sucesso pelo site da prefeitura. O protocolo de recebimento é P-1.")},
         {QStringLiteral("O sistema da prefeitura retornou alguns erros referente ao lote RPS enviado"),
          QStringLiteral("E1 primeiro"), QStringLiteral("E2 segundo")},
         true, {12}},
        {"nada", [] {
             TnTransmitidorLoteResponse t;
             t.Conteudo = QStringLiteral("<r/>");
             return t;
         }(), {}, {}, false, {}},
        {"duas NFS-e", [&resumo] {
             TnTransmitidorLoteResponse t;
             t.NfseGeradas = {resumo("901", 5), resumo("902", 6)};
             t.Conteudo = QStringLiteral("<r/>");
             return t;
         }(),
         {QStringLiteral("O sistema da prefeitura gerou 2 Nfs-e a partir do lote RPS enviado")}, {}, false, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case uses lot 12, so a protocol row left by the first one would be counted again
        // in the cases that expect none.
        ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
        RpsObjConsultaDupla::Lotes().clear();
        m_cenario = RpsObjCenario();
        const TnTransmitidorLoteResponse resposta = c.resposta;
        // The lambda keeps its own copy of the answer, since the scenario outlives the loop
        // variable it came from.
        m_cenario.transmitido = [resposta](int) { return resposta; };
        auto p = Processo(5, 6);
        p->Executar();
        EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao), c.confirmacoes);
        EXPECT_EQ(p->MsgTree().Textos(ntMsgErro), c.erros);
        const QString arquivo = NoDir("Envio_Lote_12_Retorno.xml");
        EXPECT_TRUE(p->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Para mais informações, consulte o arquivo: ")
                                                                  + QFileInfo(arquivo).absoluteFilePath()));
        EXPECT_EQ(Contar("LOTERPSPROTOCOLO", "CODIGOESCRIT = 1 and NUMEROLOTERPS = 12 and PROTOCOLORECEB = 'P-1'"),
                  c.protocoloGravado ? 1 : 0);
        EXPECT_EQ(RpsObjConsultaDupla::Lotes(), c.consultas);
        // One wait comes before the query, with the 0 ms set in SetUp; without a protocol there is
        // neither a query nor a wait.
        EXPECT_EQ(m_esperas, c.consultas.isEmpty() ? QList<int>{} : QList<int>{0});
        // The provider's errors are lines under their message.
        QStringList linhasDeErro;
        for (const TnMensagem& m : p->MsgTree().Itens())
            if (m.Tipo == ntMsgErro) {
                linhasDeErro << m.Texto;
                // Textos lists the errors without their level, so this walk over the tree is what
                // shows that E1 and E2 are children of the general message. A child of another
                // type gets a mark that cannot match the expected lines.
                for (const TnMensagem& f : m.Filhos)
                    linhasDeErro << (f.Tipo == ntMsgErro ? QStringLiteral("  ") : QStringLiteral("  (não é erro) ")) + f.Texto;
            }
        QStringList esperadas;
        // The first expected error is the heading, without indentation; those after it are its
        // children, with two spaces.
        for (int i = 0; i < c.erros.size(); ++i) esperadas << (i ? QStringLiteral("  ") : QString()) + c.erros[i];
        EXPECT_EQ(linhasDeErro, esperadas);
    }
    // The last case's NFS-e: one line each under the message, and the complements.
    auto p = Processo(5, 6);
    // The loop's last case already wrote 901 and 902 into these rows. They are cleared so that the
    // values read at the end are written by the run below.
    ExecutarOutroDesktop("update SERVICONOTACOMPLEM set NFSENUMERO = null");
    const TnTransmitidorLoteResponse duas = casos[2].resposta;
    // Set after Processo(), which works because the transmitter double refers to m_cenario and
    // looks up the answer at the moment of the send.
    m_cenario.transmitido = [duas](int) { return duas; };
    p->Executar();
    const TnMensagem* gerou = nullptr;
    for (const TnMensagem& m : p->MsgTree().Itens())
        if (m.Tipo == ntMsgConfirmacao) gerou = &m;
    ASSERT_NE(gerou, nullptr);
    // Fatal, because the checks that follow index both children and would read past the end of a
    // shorter list.
    ASSERT_EQ(gerou->Filhos.size(), 2);
    EXPECT_EQ(gerou->Filhos[0].Tipo, ntMsgInformacao);
    EXPECT_EQ(gerou->Filhos[0].Texto, QStringLiteral("Nfs-e nº 901 (RPS 5 série A)"));
    EXPECT_EQ(gerou->Filhos[1].Texto, QStringLiteral("Nfs-e nº 902 (RPS 6 série A)"));
    EXPECT_EQ(Valor("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 5").toString(), QStringLiteral("901"));
    EXPECT_EQ(Valor("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 6").toString(), QStringLiteral("902"));
    // The wait is a setting of 1000 ms unless set.
    QSettings().remove(SnChaveEsperaConsultaLote);
    EXPECT_EQ(TTarvoDPGerarArqRpsObj::EsperaConsultaLoteMs(), 1000);
}

// Two kinds of problem are kept apart. An invoice without items or complement is left out and the
// rest of the lot goes on, so 5 and 7 are still sent. Invalid data or generator errors stop the
// whole lot: no file, no send, and a closing warning that the lot was not generated. Generator
// warnings stop nothing.
TEST_F(GerarRpsObjTeste, ProblemasDasNotasEDoGerador)
{
    const struct {
        const char* nome;
        std::function<void()> preparar;
        QStringList errosGerador, avisosGerador;
        QList<QList<int>> rps;   // what the generator saw
        bool loteGerado;         // file written and sent
        QStringList avisos;      // level-1 messages
    } casos[] = {
        {"nota sem itens", [] { ExecutarOutroDesktop("delete from SERVICONOTAITEM where NUMERONS = 6"); }, {}, {},
         {{5, 7}}, true,
         {QStringLiteral("RPS \"A 6\": Não foi possível incluir o RPS no lote pois já está cancelado.")}},
        {"nota sem complemento", [] { ExecutarOutroDesktop("delete from SERVICONOTACOMPLEM where NUMERONS = 6"); }, {}, {},
         {{5, 7}}, true,
         {QStringLiteral("RPS \"A 6\": RPS não foi incluído no lote pois não possui complemento cadastrado.")}},
        // An RPS refused keeps the provider's class from running (some
        // send by themselves what they are given).
        {"cliente sem razão social", [] { ExecutarOutroDesktop("update CLIENTE set RAZAOSOCIALCLIENTE = ''"); }, {}, {},
         {}, false,
         {QStringLiteral("Cliente não possui RAZAO SOCIAL."), QStringLiteral("Cliente não possui RAZAO SOCIAL."),
          QStringLiteral("Cliente não possui RAZAO SOCIAL."), QStringLiteral("Lote RPS não gerado.")}},
        {"cliente sem número", [] { ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = null"); }, {}, {},
         {}, false,
         {QStringLiteral("Cliente não possui NUMERO de Endereço:"), QStringLiteral("Cliente não possui NUMERO de Endereço:"),
          QStringLiteral("Cliente não possui NUMERO de Endereço:"), QStringLiteral("Lote RPS não gerado.")}},
        // A value its field cannot keep refuses that RPS (its row is not
        // kept): the others of the lot do not go without it.
        {"discriminação além do campo",
         [] {
             // Each at its column's size, together beyond the field's.
             ExecutarOutroDesktop("update SERVICONOTA set OBSERVNOTA = ? where NUMERONS = 6", {QString(800, u'x')});
             // The two texts make 800 + 600 = 1400 characters in ServicoDiscriminacao, which holds
             // 1000.
             ExecutarOutroDesktop("update SERVICONOTAITEM set OBSSERVNOTAITEM = ? where NUMERONS = 6", {QString(600, u'y')});
         },
         {}, {}, {}, false,
         {QStringLiteral("RPS \"A 6\": O valor do campo 'ServicoDiscriminacao' excede o tamanho máximo de 1000 caracteres"),
          QStringLiteral("Lote RPS não gerado.")}},
        {"erros do gerador", [] {}, {QStringLiteral("Série inválida"), QStringLiteral("CNAE inválido")}, {},
         {{5, 6, 7}}, false,
         {QStringLiteral("RPS \"A 7\": Série inválida"), QStringLiteral("RPS \"A 7\": CNAE inválido"),
          QStringLiteral("Lote RPS não gerado.")}},
        {"avisos do gerador", [] {}, {}, {QStringLiteral("Aviso um"), QStringLiteral("Aviso dois")}, {{5, 6, 7}}, true,
         {QStringLiteral("Aviso um"), QStringLiteral("Aviso dois")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Items and complements are deleted before the invoices they belong to, and the three
        // invoices are then made anew, so each case starts from the same rows whatever the one
        // before removed.
        ExecutarOutroDesktop("delete from SERVICONOTAITEM");
        ExecutarOutroDesktop("delete from SERVICONOTACOMPLEM");
        ExecutarOutroDesktop("delete from SERVICONOTA");
        ExecutarOutroDesktop("update CLIENTE set RAZAOSOCIALCLIENTE = 'Cliente Doze Ltda', NUMENDERCLIENTE = '100'");
        for (int n : {5, 6, 7}) RpsObjNota(n);
        for (const QString& f : QDir(m_pasta.path()).entryList(QDir::Files)) QFile::remove(NoDir(f));
        // Runs after the rows have been rebuilt and before the process exists; earlier, its
        // changes would be overwritten by the reset.
        c.preparar();
        m_cenario = RpsObjCenario();
        // Generator errors are reported under RPS "A 7", the last of the lot, although the double
        // leaves the dataset on its first row. Client problems, in contrast, appear once for each
        // RPS: the three invoices share client 12, so the same warning comes three times.
        m_cenario.gerado.Erros = c.errosGerador;
        m_cenario.gerado.Avisos = c.avisosGerador;
        auto p = Processo(5, 7);
        p->Executar();
        EXPECT_EQ(m_cenario.rpsPorLote, c.rps);
        // Each message as expected, or beginning so (a count of characters left out).
        const QStringList avisos = p->MsgTree().Textos(ntMsgAviso);
        EXPECT_EQ(avisos.size(), c.avisos.size()) << avisos.join(u'\n').toStdString();
        // The size check above is not fatal, so the loop stops at the shorter list and still shows
        // the texts that differ.
        for (qsizetype i = 0; i < qMin(avisos.size(), c.avisos.size()); ++i)
            EXPECT_TRUE(avisos[i].startsWith(c.avisos[i])) << avisos[i].toStdString();
        EXPECT_EQ(QFile::exists(NoDir("Lote_RPS_12.xml")), c.loteGerado);
        EXPECT_EQ(m_cenario.lotesEnviados, c.loteGerado ? QList<int>{12} : QList<int>{});
    }
}

// Each case changes a few rows, generates invoice 5 alone and compares selected columns of the RPS
// dataset. Columns not named in a case are not checked, but the warnings are compared in full, so
// an empty list means the run must give none.
TEST_F(GerarRpsObjTeste, ColunasDoRps)
{
    // A foreign country with its state and municipality, for the client abroad: the RPS must carry
    // country 249 and its name, found through the client's state.
    ExecutarOutroDesktop("insert into PAIS (CODIGOPAIS, NOMEPAIS) values (249, 'Estados Unidos')");
    ExecutarOutroDesktop("insert into ESTADO (SIGLAESTADO, NOMEESTADO, CODIGOPAIS, ESTADOBRASIL) values ('EX', 'Exterior', 249, '0')");
    ExecutarOutroDesktop("insert into MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC, CODIGORAIS) values ('EX', 1, 'Miami', 9999999)");
    ExecutarOutroDesktop("insert into LEITRANSPSERVICO (CODIGOSERVICOIBPT, DESCRSERVICOIBPT, TIPOSERVICOIBPT) values (100, 'Consultoria', 1)");
    ExecutarOutroDesktop("insert into LEITRANSPSERVICO (CODIGOSERVICOIBPT, DESCRSERVICOIBPT, TIPOSERVICOIBPT) values (200, 'Contabilidade', 1)");
    // Each tuple is the IBPT service with its federal, state and municipal percentages. On
    // 1000.00, service 100 gives 100.00, 50.00 and 20.00, and service 200 gives 40.00, 0.00 and
    // 30.00, so the amounts tell which service was used.
    for (const auto& [codigo, fed, est, mun] : {std::tuple{100, "10.00", "5.00", "2.00"}, std::tuple{200, "4.00", "0.00", "3.00"}})
        InserirLinha("LEITRANSPSERVICOALIQUOTA", {{"CODIGOSERVICOIBPT", codigo}, {"SIGLAESTADO", "SC"}, {"SEQALIQUOTA", 1},
                                                  {"DATAINICIALALIQUOTA", QDate(2024, 1, 1)}, {"DATAFINALALIQUOTA", QDate(2024, 12, 31)},
                                                  {"PERCENTFEDERALALIQUOTA", fed}, {"PERCENTEXPORTIMPORTALIQUOTA", "0"},
                                                  {"PERCENTESTADUALALIQUOTA", est}, {"PERCENTMUNICIPALALIQUOTA", mun},
                                                  {"CHAVEALIQUOTA", "K1"}, {"FONTEALIQUOTA", "IBPT"}});
    using Colunas = QList<QPair<QString, QString>>;
    const QString ibptAusente = QStringLiteral(
        "RPS \"A 5\": Não foi encontrado registro de alíquotas IBPT para o serviço IBPT 300 no estado SC na data de "
        "emissão; os valores aproximados de tributos ficam zerados.");
    const struct {
        const char* nome;
        std::function<void()> preparar;
        Colunas colunas;
        QStringList avisos;
    } casos[] = {
        {"4204202 com regime 3",
         [] {
             // For a client in municipality 4204202 the provider's registration loses its leading
             // zeros, 000123 becoming 123, and special regime 3 is left null. With any other
             // municipality tried here both values pass through unchanged.
             ExecutarOutroDesktop("update CLIENTE set CODIGOMUNIC = 20");
             ExecutarOutroDesktop("update SERVICONOTACOMPLEM set REGIMEESPECIALTRIBUTACAO = 3");
         },
         {{"RegimeEspecialTributacao", "nulo"}, {"PrestadorInscricaoMunicipal", "123"},
          {"TomadorEnderecoCodigoMunicipio", "4204202"}}, {}},
        {"4204202 com regime 0",
         [] {
             // Regime 0 is kept as "0" in the same municipality, so it must not be treated like a
             // missing value or like regime 3.
             ExecutarOutroDesktop("update CLIENTE set CODIGOMUNIC = 20");
             ExecutarOutroDesktop("update SERVICONOTACOMPLEM set REGIMEESPECIALTRIBUTACAO = 0");
         },
         {{"RegimeEspecialTributacao", "0"}, {"PrestadorInscricaoMunicipal", "123"}}, {}},
        {"outro município",
         [] { ExecutarOutroDesktop("update SERVICONOTACOMPLEM set REGIMEESPECIALTRIBUTACAO = 3"); },
         {{"RegimeEspecialTributacao", "3"}, {"PrestadorInscricaoMunicipal", "000123"}}, {}},
        {"complementos sem letra nem dígito",
         [] {
             // A complement made of punctuation alone counts as not filled in and becomes SN, for
             // the establishment as well as for the client.
             ExecutarOutroDesktop("update ESTAB set COMPLENDERESTAB = '-'");
             ExecutarOutroDesktop("update CLIENTE set COMPLENDERCLIENTE = '.'");
         },
         {{"PrestadorEnderecoComplemento", "SN"}, {"TomadorEnderecoComplemento", "SN"}}, {}},
        {"valores sem ISS retido", [] {},
         {{"ServicoValorServicos", "1000.00"}, {"ServicoValorLiquidoNfse", "938.50"}, {"ServicoIssRetido", "false"},
          {"ServicoValorIssRetido", "nulo"}, {"ServicoVISTAPRAZO", "1"}, {"PrestadorEnderecoComplemento", "Sala 2"},
          {"TomadorEnderecoComplemento", "Bloco B"}, {"Status", "true"}, {"OptanteSimplesNacional", "true"},
          {"ValorTotalTributacaoFederal", "0.00"}, {"TomadorEnderecoPais", "1058"}}, {}},
        {"ISS retido e a prazo",
         [] { ExecutarOutroDesktop("update SERVICONOTA set VALORISSRETIDO = 20.00, VISTAPRAZO = 2"); },
         {{"ServicoValorLiquidoNfse", "918.50"}, {"ServicoIssRetido", "true"}, {"ServicoValorIssRetido", "20.00"},
          {"ServicoVISTAPRAZO", "3"}}, {}},
        {"transparência com uma alíquota",
         [] {
             // Mode '1' uses the single rate of the service for all three levels: 13.45% of 500.00
             // is 67.25 each time. The base is the invoice's VALORBRUTO, since the item still
             // stands at 1000.00.
             ExecutarOutroDesktop("update CFGESCRITORIO set USALEITRANSPARENCIA = '1'");
             ExecutarOutroDesktop("update SERVICOESCRIT set USALEITRANSPARENCIA = '1', ALIQUOTALEITRANSP = 13.45");
             ExecutarOutroDesktop("update SERVICONOTA set VALORBRUTO = 500.00");
         },
         {{"ServicoValorServicos", "500.00"}, {"ValorTotalTributacaoEstadual", "67.25"},
          {"ValorTotalTributacaoFederal", "67.25"}, {"ValorTotalTributacaoMunicipal", "67.25"}}, {}},
        {"IBPT do serviço",
         [] {
             // Mode '2' uses the IBPT rates. The service's own code, 100, wins over the office's
             // 200; the next case leaves the service without a code and falls back to the
             // office's.
             ExecutarOutroDesktop("update CFGESCRITORIO set USALEITRANSPARENCIA = '2', CODIGOSERVICOIBPT = 200");
             ExecutarOutroDesktop("update SERVICOESCRIT set CODIGOSERVICOIBPT = 100");
         },
         {{"ValorTotalTributacaoFederal", "100.00"}, {"ValorTotalTributacaoEstadual", "50.00"},
          {"ValorTotalTributacaoMunicipal", "20.00"}}, {}},
        {"IBPT do escritório",
         [] { ExecutarOutroDesktop("update CFGESCRITORIO set USALEITRANSPARENCIA = '2', CODIGOSERVICOIBPT = 200"); },
         {{"ValorTotalTributacaoFederal", "40.00"}, {"ValorTotalTributacaoEstadual", "0.00"},
          {"ValorTotalTributacaoMunicipal", "30.00"}}, {}},
        {"IBPT sem alíquota",
         [] {
             // Service 300 exists but has no rates. The RPS is still generated, with the three
             // amounts at 0.00 and a warning that names the service, the state and the RPS.
             ExecutarOutroDesktop("insert into LEITRANSPSERVICO (CODIGOSERVICOIBPT, DESCRSERVICOIBPT, TIPOSERVICOIBPT) values (300, 'Outro', 1)");
             ExecutarOutroDesktop("update CFGESCRITORIO set USALEITRANSPARENCIA = '2', CODIGOSERVICOIBPT = 300");
         },
         {{"ValorTotalTributacaoFederal", "0.00"}, {"ValorTotalTributacaoEstadual", "0.00"},
          {"ValorTotalTributacaoMunicipal", "0.00"}}, {ibptAusente}},
        {"sistema 136 em homologação", [] { ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 136"); },
         {{"PrestadorInscricaoMunicipal", "555"}, {"ServicoCodigoTributacaoMunicipio", "801110101"},
          {"ServicoCodigoCnae", "8011101"}, {"ServicoItemListaServico", "1102"}}, {}},
        {"sistema 136 em produção",
         [] {
             // In the test environment system 136 gets fixed values for the registration, the tax
             // code, the CNAE and the list item. In production the same system must send those of
             // the establishment and the invoice.
             ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 136");
             ExecutarOutroDesktop("update CFGNFSE set TIPOAMBIENTE = '1'");
         },
         {{"PrestadorInscricaoMunicipal", "000123"}, {"ServicoCodigoTributacaoMunicipio", "0107"},
          {"ServicoCodigoCnae", "6920601"}, {"ServicoItemListaServico", "1701"}}, {}},
        {"sistema 160 optante 2",
         [] {
             // System 160 reads the option differently: 2 and 3 count as true and 1 as false, and
             // the original 2 also goes into SituacaoPeranteSimplesNacional. In system 102 it is 1
             // that counts as true and 2 as false.
             ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 160");
             ExecutarOutroDesktop("update SERVICONOTACOMPLEM set OPTANTESIMPLESNACIONAL = '2'");
         },
         {{"OptanteSimplesNacional", "true"}, {"SituacaoPeranteSimplesNacional", "2"}}, {}},
        {"sistema 160 optante 3",
         [] {
             ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 160");
             ExecutarOutroDesktop("update SERVICONOTACOMPLEM set OPTANTESIMPLESNACIONAL = '3'");
         },
         {{"OptanteSimplesNacional", "true"}}, {}},
        {"sistema 160 optante 1",
         [] { ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 160"); }, {{"OptanteSimplesNacional", "false"}}, {}},
        {"outro sistema optante 2",
         [] { ExecutarOutroDesktop("update SERVICONOTACOMPLEM set OPTANTESIMPLESNACIONAL = '2'"); },
         {{"OptanteSimplesNacional", "false"}}, {}},
        {"sistema 159 com inscrições zeradas",
         [] {
             // For system 159 a registration of zeros counts as none and comes out null, and so
             // does the client's, which is not filled in. A real one such as 000123 keeps its
             // zeros. System 102 sends "0" for the same client.
             ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 159");
             ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '000'");
         },
         {{"PrestadorInscricaoMunicipal", "nulo"}, {"TomadorInscricaoMunicipal", "nulo"}}, {}},
        {"sistema 159 com inscrição",
         [] { ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 159"); },
         {{"PrestadorInscricaoMunicipal", "000123"}, {"TomadorInscricaoMunicipal", "nulo"}}, {}},
        {"outro sistema mantém a inscrição do tomador", [] {}, {{"TomadorInscricaoMunicipal", "0"}}, {}},
        {"base dos impostos escolhida",
         [] {
             // With option 1 the tax base comes from the invoice, 800.00 here; with option 0, in
             // the next case, it is the total of 1000.00. In the separate base columns a base of 0
             // stays 0.00, while the COFINS base of 800.00 comes out as the total.
             ExecutarOutroDesktop("update CFGESCRITORIO set OPCAOENVIOBASECALCULO = 1");
             ExecutarOutroDesktop("update SERVICONOTA set BASECOFINS = 800.00, BASECSLL = 0");
         },
         {{"ServicoBaseCalculoImpostos", "800.00"}, {"ServicoBaseCOFINS", "1000.00"}, {"ServicoBaseCSLL", "0.00"}}, {}},
        {"base dos impostos pelo total",
         [] { ExecutarOutroDesktop("update SERVICONOTA set BASECOFINS = 800.00, BASECSLL = 0, BASEPIS = 0"); },
         {{"ServicoBaseCalculoImpostos", "1000.00"}, {"ServicoBasePIS", "0.00"}, {"ServicoBaseCOFINS", "1000.00"}}, {}},
        {"construção civil",
         [] {
             // The ART and the work code go out only with the construction flag on. The next case
             // fills in the same two columns with the flag off and expects both to be null.
             ExecutarOutroDesktop("update SERVICONOTACOMPLEM set CONSTRUCAOCIVIL = '1', ARTCONTRUCAOCIVIL = 'ART-9', "
                                  "CODIGOOBRACONTRUCAOCIVIL = 'OB-3'");
         },
         {{"ServicoARTContrucaoCivil", "ART-9"}, {"ServicoCodigoObraContrucaoCivil", "OB-3"}}, {}},
        {"sem construção civil",
         [] {
             ExecutarOutroDesktop("update SERVICONOTACOMPLEM set ARTCONTRUCAOCIVIL = 'ART-9', CODIGOOBRACONTRUCAOCIVIL = 'OB-3'");
         },
         {{"ServicoARTContrucaoCivil", "nulo"}, {"ServicoCodigoObraContrucaoCivil", "nulo"}}, {}},
        {"cliente no exterior",
         [] { ExecutarOutroDesktop("update CLIENTE set SIGLAESTADO = 'EX', CODIGOMUNIC = 1"); },
         {{"TomadorEnderecoPais", "249"}, {"TomadorEnderecoNomePais", "Estados Unidos"}}, {}},
        {"primeira linha com o total percorrendo as linhas",
         [] {
             // With reimbursements deducted, the item of type 2 leaves the service value: 1000.00
             // less 400.00 is 600.00. The quantity still counts both items, and the unit price and
             // the unit HR stay those of the first one.
             ExecutarOutroDesktop("update CFGESCRITORIO set DEDUZIRRESSARCIMENTOS = '1'");
             ExecutarOutroDesktop("update SERVICONOTAITEM set VALORUNITSERVNOTAITEM = 600.00, VALORTOTALSERVNOTAITEM = 600.00");
             InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 11}, {"DESCRSERVICOESCRIT", "REEMBOLSO"},
                                            {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 2}, {"PIS", "0"}, {"COFINS", "0"},
                                            {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1},
                                            {"UNIDSERVICOESCRIT", "UN"}});
             InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"SEQSERVNOTAITEM", 2},
                                              {"CODIGOSERVICOESCRIT", 11}, {"QTDADESERVNOTAITEM", "1"},
                                              {"VALORUNITSERVNOTAITEM", "400.00"}, {"VALORTOTALSERVNOTAITEM", "400.00"},
                                              {"CODIGOMUNICIPAL", "1701"}});
         },
         {{"ServicoValorServicosUnitarios", "600.00"}, {"UnidadeCodigo", "HR"}, {"ServicoValorServicos", "600.00"},
          {"QuantidadeItemNF", "2"}}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ExecutarOutroDesktop("delete from SERVICONOTAITEM");
        ExecutarOutroDesktop("delete from SERVICONOTACOMPLEM");
        ExecutarOutroDesktop("delete from SERVICONOTA");
        // Service 11 is inserted by one case alone. It goes after the items that could use it, so
        // the cases do not depend on their order.
        ExecutarOutroDesktop("delete from SERVICOESCRIT where CODIGOSERVICOESCRIT = 11");
        // These updates undo what the cases change outside the invoice tables, which are rebuilt
        // instead. A new case that touches another column has to have it reset here too, or the
        // cases after it will inherit the change.
        ExecutarOutroDesktop("update CLIENTE set CODIGOMUNIC = 10, SIGLAESTADO = 'SC', COMPLENDERCLIENTE = 'Bloco B'");
        ExecutarOutroDesktop("update ESTAB set COMPLENDERESTAB = 'Sala 2', INSCRMUNIC = '000123'");
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 102");
        ExecutarOutroDesktop("update CFGNFSE set TIPOAMBIENTE = '2'");
        ExecutarOutroDesktop("update CFGESCRITORIO set USALEITRANSPARENCIA = '0', CODIGOSERVICOIBPT = null, "
                             "DEDUZIRRESSARCIMENTOS = '0', OPCAOENVIOBASECALCULO = 0");
        ExecutarOutroDesktop("update SERVICOESCRIT set USALEITRANSPARENCIA = '0', ALIQUOTALEITRANSP = null, "
                             "CODIGOSERVICOIBPT = null");
        RpsObjNota(5);
        c.preparar();
        m_cenario = RpsObjCenario();
        auto p = Processo(5, 5, false);
        p->Executar();
        // Fatal, since without that row there is nothing to read the columns from; the process's
        // messages are printed to tell why the RPS was refused.
        ASSERT_EQ(m_cenario.rpsPorLote, QList<QList<int>>{{5}}) << p->MsgTree().TodosTextos().join(u'\n').toStdString();
        // The dataset is still open after Executar, but its cursor is wherever the run left it.
        p->FCdsRps->First();
        for (const auto& [coluna, esperado] : c.colunas)
            EXPECT_EQ(RpsObjColuna(*p->FCdsRps, coluna), esperado) << coluna.toStdString();
        EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso), c.avisos);
    }
}

// Whichever class throws, its exception must reach the caller with its own message, and the
// process must have let go of its configuration, rate dataset and partial progress by then. The
// process itself is still alive at the checks and is released at the end of each case.
TEST_F(GerarRpsObjTeste, FalhaDoGeradorOuDoTransmissorLiberaOQueFoiCriado)
{
    // Mode '2' takes the run through the IBPT rates. Without it the rate dataset would not be
    // needed, and finding its pointer null after the failure would prove nothing.
    ExecutarOutroDesktop("update CFGESCRITORIO set USALEITRANSPARENCIA = '2'");
    const struct {
        bool gerador;
        const char* mensagem;
    } casos[] = {{true, "O gerador falhou."}, {false, "O transmissor falhou."}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        m_cenario = RpsObjCenario();
        m_cenario.falharGerador = c.gerador;
        m_cenario.falharTransmissor = !c.gerador;
        auto p = Processo(5, 7);
        try {
            p->Executar();
            // Reached only when Executar returns normally, which would otherwise let the case pass
            // without an exception.
            ADD_FAILURE() << "sem exceção";
        } catch (const EnException& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.mensagem));
        }
        // One entry in both cases, because the generator runs before the transmitter. It shows
        // that a partial progress was active during the call, so the zero total and empty caption
        // checked below are the result of a cleanup.
        EXPECT_EQ(m_cenario.progressoGerador, QStringList{QStringLiteral("Gerando NFS-e/4")});
        EXPECT_EQ(p->FCfgNfse, nullptr);
        EXPECT_EQ(p->FCdsALiquotaIbpt, nullptr);
        EXPECT_EQ(p->ProgressoParcialTotal(), 0);
        EXPECT_TRUE(p->CaptionProgressoParcial().isEmpty());
        // A transmitter that throws gives no protocol, so the failure must not lead to a lot
        // query.
        EXPECT_TRUE(RpsObjConsultaDupla::Lotes().isEmpty());
    }
}
