// The remittance process: its panel, its configuration by layout, its
// checks before anything is created and a run through the Sicredi layout.
#include "nTestes.h"
#include "remittance/TarvoDPGerarRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoRRRemessa_U.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nAction.h"
#include "core/nExceptions.h"
#include "core/nMensagens.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <map>

namespace {

// Fixture for the tests below: SetUp stores one office, its bank accounts' surroundings, the
// Sicredi account 7 and client 10, and the helpers add accounts, receivables and processes on top.
// A test usually inserts its rows, takes a process from Processo or ProcessoSicredi, changes
// parameters and runs it, then reads the file, the message tree, the recorded dialogs and the
// tables.
class ProcessoRemessaTeste : public TnTesteBanco {
protected:
    // The base SetUp comes first because the inserts after it need the test database it prepares.
    // The rows added here are the common ground: a test that needs another bank account or a title
    // adds it itself.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Expected values depend on this fixed moment: pData starts as 2024-03-05, and the Sicredi
        // file name takes its month "3" and day "05" from it. Another date here means changing
        // those expectations too.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        m_pasta = PastaTemporariaTestes() + QStringLiteral("/processo_remessa");
        // The folder has to start empty, because the test of the refused runs asserts that nothing
        // at all was written into it; a file left from an earlier run would make it fail.
        QDir(m_pasta).removeRecursively();
        QDir().mkpath(m_pasta);
        // Choosing a layout restores the options kept for it on disk, so a leftover file would
        // replace the defaults that the tests expect.
        EsquecerParametrosGuardados();
        // The period runs over the whole of 2024, so the day of the fixed clock falls inside it.
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 1},
                               {"CODIGOESTAB", 1}, {"DATAINICIALFATUSU", QDate(2024, 1, 1)},
                               {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
        // State SC and municipality 4205 must match the MUNICIPIO row inserted below; the client
        // uses the same pair.
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Escritório Um Ltda"},
                          {"TIPOINSCR", 1}, {"INSCRFEDERAL", "12.345.678/0001-95"}, {"SIGLAESTADO", "SC"},
                          {"CODIGOMUNIC", 4205}});
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "0"}});
        // Banks are written by key rather than plainly inserted, since later tests write BANCO
        // rows again under codes of their own choosing, which may be one of these three.
        for (const auto& [banco, nome] : {std::pair{748, "SICREDI"}, std::pair{104, "CAIXA"}, std::pair{237, "BRADESCO"}})
            SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", banco}, {"NOMEBANCO", nome}, {"POSTOBENEFICIARIO", "0"}});
        Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 748}, {"NUMEROAGENCIA", 123}, {"DIGITOAGENCIA", "45"}});
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 4205}, {"NOMEMUNIC", "Florianópolis"},
                              {"CODIGOMUNICIPIO", 100}});
        // The beneficiary code 12345 of this account is what the Sicredi file name begins with.
        ContaRemessa(7, 748, "12345");
        // The registration number is stored with its punctuation; the Bradesco test expects it in
        // the file as bare digits, filled with a zero to 15 places: 098765432000110.
        Inserir("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente Ação Ltda"}, {"TIPOINSCR", 1},
                            {"INSCRFEDERAL", "98.765.432/0001-10"}, {"LOGRADCLIENTE", "Rua"},
                            {"ENDERECOCLIENTE", "das Flores"}, {"NUMENDERCLIENTE", "12"}, {"BAIRROENDERCLIENTE", "Centro"},
                            {"CEPENDERCLIENTE", "88000-100"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 4205}});
    }
    // The base is torn down while the fixed clock still stands. Clearing the clock afterwards
    // keeps March 2024 from leaking into tests of other fixtures. The processes in m_guardas
    // outlive this method, as members go only when the fixture object is destroyed.
    void TearDown() override
    {
        TnTesteBanco::TearDown();
        SetRelogio(nullptr);
    }

    // No parameters kept by an earlier run.
    static void EsquecerParametrosGuardados()
    {
        // The options are kept one file per layout, such as TTarvoDPGerarRemessa_L7.npr for layout
        // 7, in the application's configuration folder and not in m_pasta, so emptying m_pasta
        // does not remove them.
        QDir config(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
        // The pattern limits the removal to the files of this process; other configuration in the
        // same folder stays.
        for (const QString& f : config.entryList({QStringLiteral("TTarvoDPGerarRemessa_L*.npr")}, QDir::Files))
            config.remove(f);
    }
    // Adds a cash account that differs from the others in code, bank and beneficiary code. Bank
    // and beneficiary are variants so that a test can pass null, as account 30 does for its bank.
    // NUMEROARQREM starts at 40, which is why a completed run is expected to leave 41.
    // NUMEROCONVENIOREMESSA is not set here; tests whose layout needs it update the row
    // afterwards.
    static void ContaRemessa(int codigo, const QVariant& banco, const QVariant& cedente)
    {
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", "Cobrança"}, {"CODIGOBANCO", banco},
                               {"NUMEROAGENCIA", 123}, {"NUMEROCONTA", 98765}, {"DIGITOCONTA", "1"},
                               {"TAXAMULTACONTA", "2.00"}, {"TAXAJUROCONTA", "3.00"}, {"TARIFABANCARIA", "1.50"},
                               {"NUMEROCONVENIO", "1"}, {"CODIGOCEDENTE", cedente}, {"NUMEROARQREM", 40}});
    }
    // Adds a receivable of client 10, due on 2024-03-01, four days before the fixed clock. The
    // amount is given as text, such as "300.00". By default the row has neither cash account nor
    // our-number, so a test about either passes it in extra.
    static void ReceberRemessa(const QString& dcto, const char* valor, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", dcto}, {"CODIGOCLIENTE", 10},
                      {"DATAEMISSAOCR", QDate(2024, 2, 1)}, {"DATAVCTOCR", QDate(2024, 3, 1)},
                      {"VALORCR", QString::fromLatin1(valor)}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 2, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}};
        // Inserting under an existing key replaces its value, so extra wins over the defaults:
        // passing STATUSCR 3 overrides the 1 above, while NOSSONUMERO is simply added.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        Inserir("CONTARECEBER", v);
    }

    // Creates a new process with its initial parameters and no layout applied. The guard is kept
    // by the fixture, so a test may call this in a loop and use the returned pointer freely until
    // it ends, without deleting it.
    TTarvoDPGerarRemessa* Processo()
    {
        auto* dp = CriarDMNovoComo<TTarvoDPGerarRemessa>("TTarvoDPGerarRemessa");
        EXPECT_NE(dp, nullptr);
        m_guardas.push_back(std::make_unique<TnDMGuard>(dp));
        return dp;
    }
    // A Sicredi remittance of account 7 ready to run, configured for its
    // layout; the file goes into the folder (given without a separator).
    TTarvoDPGerarRemessa* ProcessoSicredi()
    {
        // Order matters in this helper. The layout is set and configured first, because its rules
        // reset other parameters; the values of the run come after and so survive.
        auto* dp = Processo();
        dp->Param("pLayout").SetValue("7");
        dp->DepoisConfigurar(nullptr);
        // The pairs are applied from left to right. pEmissaoBoleto precedes pNossoNumero because
        // the way of emission decides whether an our-number is accepted, and pProtesto precedes
        // pProtestoDias because changing the protest blanks its days.
        for (const auto& [nome, valor] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pContaCaixa", "7"},
                                          std::pair{"pEmissaoBoleto", "1"}, std::pair{"pNossoNumero", "7"},
                                          std::pair{"pTipoCobranca", "1"}, std::pair{"pEspecieTitulo", "A"},
                                          std::pair{"pProtesto", "1"}, std::pair{"pProtestoDias", "5"},
                                          std::pair{"pAceite", "0"}})
            dp->Param(nome).SetValue(QString::fromLatin1(valor));
        // Layout 7 takes the folder and composes the file name itself; the run then replaces
        // pCaminhoArquivo with the full path it wrote.
        dp->Param("pCaminhoPastaDestino").SetValue(m_pasta);
        // Layouts that write the file named by the user.
        dp->Param("pCaminhoArquivo").SetValue(m_pasta + QStringLiteral("/escolhido.rem"));
        return dp;
    }

    // Working folder of the test, without a trailing separator: whoever builds a path from it adds
    // the slash.
    QString m_pasta;
    // Owns the guards of the processes handed out. Their release waits for the end of the fixture,
    // so the data a silent run leaves behind can still be read by a report created later in the
    // test.
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

} // namespace

// Fixes what the user meets on opening the process: the menu entry, the parameters in panel order
// with their defaults, and the state after a configuration in which no layout was chosen.
TEST_F(ProcessoRemessaTeste, PainelMenuEConfiguracaoInicial)
{
    auto* dp = Processo();
    TnActionList lista;
    dp->GerarPrincAction(lista, {}, {nmTarvo});
    TnAction* a = lista.FindAction("actTTarvoDPGerarRemessa");
    // An assertion rather than an expectation, since the next lines read through the pointer.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Category, "02 Movimentos\\03 Financeiro");
    EXPECT_EQ(a->Caption, "Gerar Arquivo Remessa Bancária");
    EXPECT_EQ(a->ImageIndex, 32);

    // The list is compared as a whole, order included, so a parameter that is added, removed or
    // moved has to be changed here as well.
    const QStringList ordem{"pCodigoEscrit", "pContaCaixa", "pFiltrarCliente", "pData", "pSerieNS", "pNotaInicial",
                            "pNotaFinal", "pNumeroDctoInicial", "pNumeroDctoFinal", "pMensagem", "pLayout", "pByte",
                            "pPrefixoNossoNumero", "pCaminhoArquivo", "pCaminhoPastaDestino", "pCarteira", "pVariacao",
                            "pTipo", "pTipoCobranca", "pPostagemTitulo", "pEmissaoBoleto", "pNossoNumero", "pJuro",
                            "pMulta", "pDiaCobrancaMulta", "pAceite", "pIdentificacaoOcorrencia", "pFormaNegativacao",
                            "pNegativacaoDias", "pProtesto", "pProtestoDias", "pEspecieTitulo", "pRelatorioProcesso",
                            "pCds", "pBxaDevolucao", "pBxaDevolucaoDias", "pCodigoBancoCorrespondente"};
    QStringList nomes;
    for (const auto& p : dp->npqPowerParam.Params()) nomes << p->Nome;
    EXPECT_EQ(nomes, ordem);

    // Expected state of one parameter straight after creation. An empty padrao stands for no
    // initial value and an empty dicionario for no dictionary entry.
    struct TLinha {
        const char* nome;
        const char* caption;
        const char* padrao;
        bool required, visible;
        const char* dicionario;
    };
    // A sample, not the whole panel. It records the state before any configuration, which may
    // differ from what follows: pTipo is required here and no longer required once
    // DepoisConfigurar has run without a layout.
    const TLinha linhas[] = {
        {"pCodigoEscrit", "Escritório", "", true, true, "CODIGOESCRIT"},
        {"pFiltrarCliente", "Filtrar Clientes", "0", true, true, "DICSIMNAO"},
        {"pByte", "Byte", "2", false, true, "DicInterger"},
        {"pCaminhoArquivo", "Arquivo", "", true, true, "DICARQUIVOSALVAR"},
        {"pTipo", "Tipo", "1", true, true, ""},
        {"pEmissaoBoleto", "Emissão Boleto", "2", true, true, ""},
        {"pFormaNegativacao", "Forma de negativação", "0", true, true, ""},
        {"pProtesto", "Protestar Título", "3", true, true, ""},
        {"pProtestoDias", "Dias Protestar", "", false, true, "DICINTEIRO2"},
        {"pEspecieTitulo", "Espécie do Título", "2", true, true, ""},
        {"pRelatorioProcesso", "RelatorioProcesso", "", false, false, ""},
        {"pCds", "CDS", "", false, false, ""},
        {"pBxaDevolucaoDias", "Dias para Baixa/Devolução", "", false, true, "DICINTEIRO3"},
        {"pCodigoBancoCorrespondente", "", "0", false, false, ""},
    };
    // Captions carry accents and are read as UTF-8; the other texts are plain ASCII. The
    // dictionary names are compared letter by letter, upper and lower case included.
    for (const TLinha& l : linhas) {
        const TnParamItem& p = dp->Param(l.nome);
        EXPECT_EQ(p.Caption, QString::fromUtf8(l.caption)) << l.nome;
        EXPECT_EQ(p.GetAsString(), QString::fromLatin1(l.padrao)) << l.nome;
        EXPECT_EQ(p.Required, l.required) << l.nome;
        EXPECT_EQ(p.Visible, l.visible) << l.nome;
        EXPECT_EQ(p.Dicionario, QString::fromLatin1(l.dicionario)) << l.nome;
    }
    // The initial date is today's by the replaced clock, not by the machine's.
    EXPECT_EQ(dp->Param("pData").GetAsDate(), QDate(2024, 3, 5));
    EXPECT_EQ(dp->Param("pMensagem").Hint,
              "Mensagem que será impressa no boleto bancário. Deverá conter, no máximo, 40 caracteres.");
    // Choices are written as label=value: the panel shows the part on the left, and the parameter
    // holds the part on the right.
    EXPECT_EQ(dp->Param("pFormaNegativacao").Itens,
              (QStringList{"Não Incluir=-0", "Não negativar automaticamente=1", "Negativar automaticamente=2"}));
    EXPECT_TRUE(dp->Param("pLayout").Itens.contains("Sicredi - Padrão 400=7"));

    // Configuration with no layout chosen yet.
    dp->Param("pIdentificacaoOcorrencia").SetValue("09");
    // The "09" set just before shows that the configuration really writes the occurrence: the
    // value goes back to "01" instead of being kept.
    dp->DepoisConfigurar(nullptr);
    EXPECT_EQ(dp->Param("pIdentificacaoOcorrencia").GetAsString(), "01");
    EXPECT_EQ(dp->Param("pMulta").GetAsString(), "1");
    EXPECT_EQ(dp->Param("pJuro").GetAsString(), "1");
    // Without a layout the choice in pTipo is switched off, and so is its obligation; a parameter
    // that stayed required while disabled and empty could not be answered by the user.
    EXPECT_FALSE(dp->Param("pTipo").Enabled);
    EXPECT_FALSE(dp->Param("pTipo").Required);
    EXPECT_FALSE(dp->Param("pPostagemTitulo").Enabled);
    // With no layout the destination is a file named by the user, so the file is demanded and the
    // folder is not.
    EXPECT_TRUE(dp->Param("pCaminhoArquivo").Required);
    EXPECT_FALSE(dp->Param("pCaminhoPastaDestino").Required);
    // The flag is still raised after a configuration that had no layout to load options for.
    EXPECT_TRUE(dp->FDeveCarregarParamsLayout);
}

// The dialog proposes the office of the selection, and its "Arquivo" is
// chosen in a save dialog (a cancelled choice keeps the name).
TEST_F(ProcessoRemessaTeste, PropoeOEscritorioDaSelecaoEEscolheOArquivo)
{
    // Office 3 is put in the selection before the process exists and has no row in ESCRITORIO; the
    // proposal is taken from the selection as it is.
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 3);
    auto* dp = Processo();
    dp->DepoisConfigurar(nullptr);
    EXPECT_EQ(dp->Param("pCodigoEscrit").GetAsString(), QStringLiteral("3"));
    dp->Param("pCodigoEscrit").SetValue(QStringLiteral("1"));
    // The second configuration shows that the proposal only fills an empty office: the "1" chosen
    // meanwhile is not overwritten by the 3 of the selection.
    dp->DepoisConfigurar(nullptr);
    EXPECT_EQ(dp->Param("pCodigoEscrit").GetAsString(), QStringLiteral("1"));

    TnParamItem& arquivo = dp->Param("pCaminhoArquivo");
    ASSERT_TRUE(arquivo.TemBotao());
    const QString escolhido = m_pasta + QStringLiteral("/escolhido.rem");
    // The answer is queued before the click, because the dialog is answered from the queue while
    // ClicarBotao is running.
    Dlg().ResponderTexto(escolhido);
    arquivo.ClicarBotao();
    EXPECT_EQ(arquivo.GetAsString(), escolhido);
    // The false marks the dialog as cancelled; the empty text that comes with it must not reach
    // the parameter.
    Dlg().ResponderTexto(QString(), false);
    arquivo.ClicarBotao();
    EXPECT_EQ(arquivo.GetAsString(), escolhido);
    // Two recorded questions prove that the second click did open the dialog, so the unchanged
    // name comes from the cancellation and not from a button that did nothing.
    EXPECT_EQ(Dlg().Perguntas, (QStringList{QStringLiteral("Arquivo de remessa"), QStringLiteral("Arquivo de remessa")}));
}

// Checks what DepoisConfigurar makes of each layout: which destination is asked for, which options
// are required and which choices the lists offer.
TEST_F(ProcessoRemessaTeste, ConfiguracaoPorLeiaute)
{
    // One layout and its expected flags. pasta covers both the enabled and the required state of
    // the folder, and its negation covers the file; postagem, aceite and tipo are about being
    // required, while ocorrencia is about being enabled.
    struct TCaso {
        const char* leiaute;
        bool pasta, postagem, aceite, ocorrencia, tipo;
        const char* postagemValor;
    };
    // Layouts 7, 16 and 32 ask for a folder and the others for a file. The postage value also
    // depends on the layout: "01" for 24, "1" for 27 and "S" for the rest of the table.
    const TCaso casos[] = {
        {"7", true, true, false, false, false, "S"},   {"16", true, false, false, true, false, "S"},
        {"23", false, false, true, false, false, "S"}, {"24", false, true, false, false, false, "01"},
        {"27", false, true, false, false, true, "1"},  {"32", true, false, false, true, false, "S"},
        {"46", false, false, true, false, false, "S"}, {"1", false, false, false, false, false, "S"},
    };
    for (const TCaso& c : casos) {
        // A new process for each case, so that nothing set by the previous layout can hide a rule
        // that fails to set it.
        auto* dp = Processo();
        dp->Param("pLayout").SetValue(QString::fromLatin1(c.leiaute));
        dp->DepoisConfigurar(nullptr);
        EXPECT_EQ(dp->Param("pCaminhoPastaDestino").Enabled, c.pasta) << c.leiaute;
        EXPECT_EQ(dp->Param("pCaminhoPastaDestino").Required, c.pasta) << c.leiaute;
        // Folder and file exclude each other: the one the layout does not use is disabled and not
        // required.
        EXPECT_EQ(dp->Param("pCaminhoArquivo").Enabled, !c.pasta) << c.leiaute;
        EXPECT_EQ(dp->Param("pCaminhoArquivo").Required, !c.pasta) << c.leiaute;
        EXPECT_EQ(dp->Param("pPostagemTitulo").Required, c.postagem) << c.leiaute;
        EXPECT_EQ(dp->Param("pPostagemTitulo").GetAsString(), QString::fromLatin1(c.postagemValor)) << c.leiaute;
        EXPECT_EQ(dp->Param("pAceite").Required, c.aceite) << c.leiaute;
        EXPECT_EQ(dp->Param("pIdentificacaoOcorrencia").Enabled, c.ocorrencia) << c.leiaute;
        EXPECT_EQ(dp->Param("pTipo").Required, c.tipo) << c.leiaute;
    }

    // The full list of choices one parameter offers under one layout, in the order shown to the
    // user.
    struct TItens {
        const char* leiaute;
        const char* parametro;
        QStringList itens;
    };
    // The same parameter is listed under two layouts where the choices differ: the fine has "Sem
    // Multa" in 7 but not in 17, interest has six choices in 17 and a single one in 46, and the
    // occurrence codes of 32 and 7 are different sets.
    const TItens listas[] = {
        {"17", "pMulta", {"Valor Fixo=1", "Percentual=2"}},
        {"7", "pMulta", {"Sem Multa=0", "Valor Fixo=1", "Percentual=2"}},
        {"46", "pJuro", {"Valor por Dia=1"}},
        {"17", "pJuro",
         {"Valor por Dia=1", "Taxa Mensal=2", "Isento=3", "Utilizar comissão permanência do Banco por dia de atraso=4",
          "Tolerância valor por dia (cobrar juros a partir de)=5", "Tolerância taxa mensal (cobrar juros a partir de)=6"}},
        {"27", "pPostagemTitulo",
         {"Postagem pelo Cedente=0", "Sacado via Correios=1", "Cedente via Agência CAIXA=2", "Sacado via e-mail=3",
          "Sacado via SMS=4"}},
        {"32", "pIdentificacaoOcorrencia",
         {"Remessa=01", "Pedido de baixa=02", "Concessão de Abatimento=04", "Cancelamento de Abatimento=05",
          "Alteração de vencimento=06", "Alteração de Seu Número=08",
          "Alteração de outros dados (Alteração de dados do pagador)=31"}},
        {"7", "pIdentificacaoOcorrencia",
         {"Inclusão=01", "Pedido de baixa=02", "Alteração de vencimento=06", "Pedido de Protesto=09",
          "Sustar protesto e baixar título=18", "Sustar protesto e manter carteira=19"}},
    };
    for (const TItens& l : listas) {
        auto* dp = Processo();
        dp->Param("pLayout").SetValue(QString::fromLatin1(l.leiaute));
        dp->DepoisConfigurar(nullptr);
        EXPECT_EQ(dp->Param(l.parametro).Itens, l.itens) << l.leiaute << " " << l.parametro;
    }
    // Layout 17 has no "Sem Multa": the fine starts as "Valor Fixo".
    auto* dp = Processo();
    dp->Param("pLayout").SetValue("17");
    dp->DepoisConfigurar(nullptr);
    EXPECT_EQ(dp->Param("pMulta").GetAsString(), "1");
}

// Layout 7 requires the postage, and its absence is reported with a text of its own.
TEST_F(ProcessoRemessaTeste, PostagemObrigatoriaTemTextoProprio)
{
    auto* dp = ProcessoSicredi();
    // A single blank counts as empty, which is also how some rules clear a parameter.
    dp->Param("pPostagemTitulo").SetValue(" ");
    EXPECT_EQ(MensagemDe([&] { dp->ExecutarProcesso(); }),
              "Gentileza informar novamente o parâmetro Postagem do Titulo");
    try {
        // The validation is called a second time, directly, to read from the exception which
        // parameter it blames; the message alone does not name it by its internal name.
        dp->ValidarDado();
        // Reached only when nothing was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "aceito";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.ParamName(), "pPostagemTitulo");
    }
    // Disabled, its empty value is not asked for.
    dp->Param("pPostagemTitulo").Enabled = false;
    // Both flags are lowered, as the layout rules do when they switch the postage off. The value
    // is still the blank set above, so it is the state and not the value that lets the validation
    // pass.
    dp->Param("pPostagemTitulo").Required = false;
    EXPECT_NO_THROW(dp->ValidarDado());
}

// Covers two independent questions, whether the layout is the SIGCB one and whether the account's
// beneficiary code has the SIGCB form, and then what leaving the cash account field triggers.
TEST_F(ProcessoRemessaTeste, CedenteSigcbEContaCaixaAoSair)
{
    // Account 20 has a code of six plain digits, the SIGCB form; account 21 has the dotted form of
    // the older layout.
    ContaRemessa(20, 104, "123456");
    ContaRemessa(21, 104, "000.00000000.0");
    struct TCaso {
        const char* conta;
        const char* leiaute;
        bool sigcb, cedenteSigcb;
    };
    // The first answer follows the layout and the second the account. Account 7 fails with the
    // five digits 12345, and the missing account 99 and an empty account answer false without an
    // error. Blanks around either number are ignored, and a layout that is not a number is just
    // not SIGCB. Account 20 under layout 3 gives false and true, so neither answer implies the
    // other.
    const TCaso casos[] = {{"20", "27", true, true},   {"21", "27", true, false}, {"7", "27", true, false},
                           {"99", "27", true, false},  {"", "27", true, false},   {" 20 ", "3", false, true},
                           {"20", " 27 ", true, true}, {"20", "x", false, true}};
    for (const TCaso& c : casos) {
        auto* dp = Processo();
        dp->Param("pContaCaixa").SetValue(QString::fromLatin1(c.conta));
        dp->Param("pLayout").SetValue(QString::fromLatin1(c.leiaute));
        EXPECT_EQ(dp->EhCefSigcb(), c.sigcb) << c.conta << " " << c.leiaute;
        EXPECT_EQ(dp->VerificarCodigoCedenteSigcb(), c.cedenteSigcb) << c.conta << " " << c.leiaute;
    }

    // Leaving the cash account sets the postage and the production/test
    // choice of the layout.
    auto* dp = Processo();
    dp->Param("pLayout").SetValue("27");
    dp->Param("pContaCaixa").SetValue("20");
    // Stands for the user leaving the field; it is this event, and not DepoisConfigurar, that
    // applies the layout here.
    dp->npqPowerParam.SairParam("pContaCaixa");
    EXPECT_TRUE(dp->Param("pTipo").Enabled);
    EXPECT_TRUE(dp->Param("pTipo").Required);
    EXPECT_EQ(dp->Param("pPostagemTitulo").GetAsString(), "1");
    dp->Param("pLayout").SetValue("7");
    // Leaving the field again after a change of layout must undo the previous state: pTipo is no
    // longer required and the postage goes from "1" to "S".
    dp->npqPowerParam.SairParam("pContaCaixa");
    EXPECT_FALSE(dp->Param("pTipo").Required);
    EXPECT_EQ(dp->Param("pPostagemTitulo").GetAsString(), "S");
}

// Entering the our-number field proposes the next number of the chosen cash account, provided the
// bank emits the boleto.
TEST_F(ProcessoRemessaTeste, NossoNumeroPropostoAoEntrarComBancoEmite)
{
    ContaRemessa(8, 748, "54321");
    // The numbers are laid out to tell the right answer from wrong ones. The highest of account 7
    // is 15, giving 16; the last inserted is 9, which would give 10, and the 80 of account 8 would
    // give 81 if accounts were mixed.
    ReceberRemessa("101", "10.00", {{"CODIGOCAIXACONTA", 7}, {"NOSSONUMERO", 15}});
    ReceberRemessa("102", "10.00", {{"CODIGOCAIXACONTA", 7}, {"NOSSONUMERO", 9}});
    ReceberRemessa("103", "10.00", {{"CODIGOCAIXACONTA", 8}, {"NOSSONUMERO", 80}});
    auto* dp = Processo();
    // Disabled beforehand, so that finding it enabled further down can be credited to the entry
    // into the field.
    dp->Param("pNossoNumero").Enabled = false;
    dp->Param("pContaCaixa").SetValue("7");
    // "Cliente Emite": nothing proposed.
    dp->npqPowerParam.EntrarParam("pNossoNumero");
    EXPECT_TRUE(dp->Param("pNossoNumero").IsNull());
    // "1" is the bank emitting; the same entry that proposed nothing under the initial "2" now
    // proposes a number and makes it required.
    dp->Param("pEmissaoBoleto").SetValue("1");
    dp->npqPowerParam.EntrarParam("pNossoNumero");
    EXPECT_EQ(dp->Param("pNossoNumero").GetAsString(), "16");
    EXPECT_TRUE(dp->Param("pNossoNumero").Enabled);
    EXPECT_TRUE(dp->Param("pNossoNumero").Required);
    // Without a cash account nothing happens.
    dp->Param("pContaCaixa").SetValue("");
    // A marker that is no number: if the entry wrote or cleared anything, the "x" would be gone.
    dp->Param("pNossoNumero").SetValue("x");
    dp->npqPowerParam.EntrarParam("pNossoNumero");
    EXPECT_EQ(dp->Param("pNossoNumero").GetAsString(), "x");
}

// Runs that must be refused at the checks. For each one the message has to be the expected one,
// and no object, file or our-number may be left behind.
TEST_F(ProcessoRemessaTeste, VerificacoesAntesDeCriarQualquerObjeto)
{
    // Note that the two Caixa accounts are the other way round from the SIGCB test above: here 20
    // has the dotted code and 21 the six digits. Account 30 has no bank, and 31 belongs to bank
    // 237.
    ContaRemessa(20, 104, "000.00000000.0");
    ContaRemessa(21, 104, "123456");
    ContaRemessa(30, QVariant(), "1");
    ContaRemessa(31, 237, "1");
    // A title ready to be numbered, so that a run slipping past the checks would leave a trace;
    // the last line of the test looks for it.
    ReceberRemessa("101", "10.00", {{"CODIGOCAIXACONTA", 7}});
    const QString layout = TarvoSCaixaContaLayout();
    // A case is a set of changes over the ready Sicredi run. excecao tells how the refusal
    // arrives: thrown as an exception with this text, or entered as an error in the message tree.
    struct TCaso {
        std::vector<std::pair<const char*, const char*>> valores;
        bool excecao;
        QString texto;
    };
    // Within a case the layout comes first, as its rules would reset values given earlier. The
    // limits are tried just outside: a variation of four digits, 100 days where fewer are allowed,
    // and 4 and 121 days around the range 5 to 120. The two beneficiary formats are each tried
    // under the layout that wants the other one. An account without a bank and one that does not
    // exist get the same message.
    const TCaso casos[] = {
        {{{"pLayout", "1"}, {"pCarteira", "1"}, {"pVariacao", "1234"}}, true, "A variação da carteira deve ter no máximo três dígitos"},
        {{{"pFormaNegativacao", "2"}, {"pNegativacaoDias", "100"}},
         true,
         "O valor de \"Número de dias para negativação automática\" deve ser menor que 100"},
        {{{"pLayout", "3"}, {"pCarteira", "1"}, {"pProtesto", "3"}, {"pBxaDevolucao", "1"}, {"pBxaDevolucaoDias", "4"}},
         false,
         "A quantidade de dias para Baixa/Devolução do titulo deve estar entre o intervalo de 5 a 120."},
        {{{"pLayout", "27"}, {"pCarteira", "1"}, {"pContaCaixa", "21"}, {"pProtesto", "3"}, {"pBxaDevolucao", "1"}, {"pBxaDevolucaoDias", "121"}},
         false,
         "A quantidade de dias para Baixa/Devolução do titulo deve estar entre o intervalo de 5 a 120."},
        {{{"pLayout", "27"}, {"pCarteira", "1"}, {"pContaCaixa", "20"}},
         true,
         "O código do cedente da conta caixa informada não é compatível com o layout \"CEF Padrão CNAB 240 SIGCB\". "
         "O mesmo deve possuir o formato \"000000\""},
        {{{"pLayout", "3"}, {"pCarteira", "1"}, {"pContaCaixa", "21"}},
         true,
         "O código do cedente da conta caixa informada não é compatível com o layout \"CEF Padrão CNAB 240\". "
         "O mesmo deve possuir o formato \"000.00000000.0\""},
        {{{"pLayout", "26"}, {"pCarteira", "1"}, {"pProtesto", "2"}},
         false,
         "A opção de Protesto selecionada não está disponível para o \"Leiaute BANCOOB - Padrão 240\"."},
        {{{"pLayout", "13"}, {"pEmissaoBoleto", "1"}},
         true,
         "A única opção de Emissão de Boleto disponível para o layout Bancoob 400 é a \"Cliente Emite\""},
        {{{"pContaCaixa", "30"}}, true, TarvoSCaixaContaBanco()},
        {{{"pContaCaixa", "99"}}, true, TarvoSCaixaContaBanco()},
        {{{"pContaCaixa", "31"}}, true, layout},
        {{{"pLayout", "45"}, {"pEspecieTitulo", "01"}, {"pContaCaixa", "31"}}, true, layout},
    };
    for (const TCaso& c : casos) {
        // Repeated for each case, since options kept for a layout would be restored on choosing it
        // and change what the case sets up.
        EsquecerParametrosGuardados();
        auto* dp = ProcessoSicredi();
        for (const auto& [nome, valor] : c.valores) dp->Param(nome).SetValue(QString::fromUtf8(valor));
        if (c.excecao) {
            // The last value of the case labels a failure, as the cases have no names.
            EXPECT_EQ(MensagemDe([&] { dp->ExecutarProcesso(); }), c.texto) << c.valores.back().second;
        } else {
            // In this form of refusal the method still returns true, so the outcome has to be read
            // from the message tree and not from the result.
            EXPECT_TRUE(dp->ExecutarProcesso());
            EXPECT_EQ(dp->MsgTree().Textos(ntMsgErro), QStringList{c.texto});
        }
        // The manager is created only after the checks, so a null here shows that the run stopped
        // before it.
        EXPECT_EQ(dp->Gerente(), nullptr);
        EXPECT_TRUE(QDir(m_pasta).isEmpty());
    }
    // Title 101 still has no our-number after all the refused runs.
    EXPECT_TRUE(Valor("select NOSSONUMERO from CONTARECEBER where NUMERODCTOCR = '101'").isNull());
}

// A CNAB 240 run keeps its rows in the data module's listing: the process
// tells it done and the remittance's listing shows its titles.
TEST_F(ProcessoRemessaTeste, BancoDoBrasil240PeloProcessoListaSeusTitulos)
{
    SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "BANCO DO BRASIL"}, {"POSTOBENEFICIARIO", "0"}});
    ContaRemessa(60, 1, "77");
    // The agreement number for remittances is a column that ContaRemessa leaves out, so it is
    // filled here.
    ExecutarOutroDesktop(QStringLiteral("update CAIXACONTA set NUMEROCONVENIOREMESSA = '3294860' where CODIGOCAIXACONTA = 60"));
    ReceberRemessa("DBB1", "300.00", {{"CODIGOCAIXACONTA", 60}});
    ReceberRemessa("DBB2", "150.00", {{"CODIGOCAIXACONTA", 60}});
    EsquecerParametrosGuardados();
    // The process on layout 1 for documents DBB1 to DBB2.
    auto processo = [this](const QString& emissao, const QString& arquivo) {
        auto* p = ProcessoSicredi();
        p->Param("pLayout").SetValue("1");
        for (const auto& [nome, valor] :
             {std::pair{"pContaCaixa", QStringLiteral("60")}, std::pair{"pCarteira", QStringLiteral("17")},
              std::pair{"pVariacao", QStringLiteral("19")}, std::pair{"pEmissaoBoleto", emissao},
              std::pair{"pEspecieTitulo", QStringLiteral("02")}, std::pair{"pNumeroDctoInicial", QStringLiteral("DBB1")},
              std::pair{"pNumeroDctoFinal", QStringLiteral("DBB2")}})
            p->Param(nome).SetValue(valor);
        p->Param("pCaminhoArquivo").SetValue(m_pasta + u'/' + arquivo);
        return p;
    };
    auto* dp = processo(QStringLiteral("1"), QStringLiteral("bb240lista.rem"));
    // A filled pRelatorioProcesso makes the run silent: it asks nothing and keeps its data for the
    // caller, which is what the report below reads.
    dp->Param("pRelatorioProcesso").SetValue("r");
    EXPECT_TRUE(dp->ExecutarProcesso()) << Dlg().Perguntas.join("\n").toStdString();
    auto* rel = CriarDMNovoComo<TTarvoRRRemessa>(QStringLiteral("TTarvoRRRemessa"));
    ASSERT_NE(rel, nullptr);
    // Being local, this guard releases the report before the fixture releases the process that
    // holds the rows the report was given.
    TnDMGuard guarda(rel);
    // The link between the two: what the silent run left in pCds becomes the source of the report.
    rel->Param("pClientDataSet").SetValue(dp->Param("pCds").Value());
    TnClientDataSet lista;
    rel->MontarListagem(lista);
    QStringList titulos;
    // Document and amount are joined in one text, so the comparison covers the pairing and the
    // order of the rows as well as their content.
    for (lista.First(); !lista.Eof(); lista.Next())
        titulos << lista.FieldByName("NumeroDctoCR")->AsString() + u' ' + lista.FieldByName("ValorCR")->AsDecimal().toString(2);
    EXPECT_EQ(titulos, (QStringList{"DBB1 300.00", "DBB2 150.00"}));

    // Not silent: done, and the listing offered.
    Dlg().Perguntas.clear();
    auto* outro = processo(QStringLiteral("2"), QStringLiteral("bb240lista2.rem"));
    Dlg().Responder(1); // no listing
    EXPECT_TRUE(outro->ExecutarProcesso()) << Dlg().Perguntas.join("\n").toStdString();
    // value(0) gives an empty text when there is no confirmation, so the check fails cleanly
    // instead of reading past the list.
    EXPECT_EQ(outro->MsgTree().Textos(ntMsgConfirmacao).value(0), "Concluído!");
    EXPECT_EQ(Dlg().Perguntas, QStringList{TarvoSRemessaImpRelatorio()});
}

// Full run of layout 7 over two titles, answering "Não" to the listing: checks the file, the
// numbers given to the titles, the messages and the clean-up.
TEST_F(ProcessoRemessaTeste, RemessaSicrediPeloProcesso)
{
    // Both titles have no cash account and no our-number; the run takes them all the same and
    // numbers them from the 7 set in pNossoNumero.
    ReceberRemessa("101", "300.00");
    ReceberRemessa("102", "150.00");
    auto* dp = ProcessoSicredi();
    Dlg().Responder(1); // "Não"
    EXPECT_TRUE(dp->ExecutarProcesso());

    // Beneficiary 12345, March ("3"), day 05, into the folder given.
    const QString arquivo = m_pasta + QStringLiteral("/123453") + QStringLiteral("05.CRM");
    // The run overwrites the "escolhido.rem" given by ProcessoSicredi, so after it pCaminhoArquivo
    // is the place to learn the real path.
    EXPECT_EQ(dp->Param("pCaminhoArquivo").GetAsString(), arquivo);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    // Header, two details and trailer: the lines read by index below need at least these four.
    ASSERT_GE(linhas.size(), 4);
    EXPECT_TRUE(linhas[0].startsWith("01REMESSA01"));
    // With two titles the trailer is the fourth line, at index 3; another number of titles would
    // move it.
    EXPECT_TRUE(linhas[3].startsWith("91748"));
    EXPECT_EQ(Valor("select NOSSONUMERO from CONTARECEBER where NUMERODCTOCR = '101'").toLongLong(), 7);
    // The second title gets the next number, 7 + 1 = 8, so the numbers follow the order of the
    // documents.
    EXPECT_EQ(Valor("select NOSSONUMERO from CONTARECEBER where NUMERODCTOCR = '102'").toLongLong(), 8);

    EXPECT_EQ(dp->MsgTree().Textos(ntMsgConfirmacao).value(0), "Concluído!");
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgInformacao).contains(arquivo));
    // The whole list is compared: the offer of the listing is the one question asked.
    EXPECT_EQ(Dlg().Perguntas, QStringList{TarvoSRemessaImpRelatorio()});
    EXPECT_FALSE(QFile::exists(arquivo + ".pdf")); // "Não": no listing
    // A run that is not silent frees what it created.
    EXPECT_EQ(dp->Gerente(), nullptr);
    // Contrast with the silent run further down, where manager and data set remain for the caller.
    EXPECT_EQ(dp->DataSetOrigem(), nullptr);
    EXPECT_EQ(dp->Param("pCodigoBancoCorrespondente").GetAsString(), "0");
}

// Runs three layouts that write a file named by the user, each on its own bank and account, and
// looks at fixed columns of the records.
TEST_F(ProcessoRemessaTeste, LeiautesQueEscrevemOArquivoPeloProcesso)
{
    // a and b are columns counted from 1, both included, as layout manuals count them; the test
    // converts them to offsets from 0.
    struct TCaso {
        const char* leiaute;
        int banco;
        const char* codigoBanco;  // 77-79 of the header
        int a, b;                 // the our-number in the detail
        const char* nosso;
    };
    // Raised before use, so the cases get accounts 51, 52 and 53.
    int conta = 50;
    // The expected our-number has the width of its field: columns 63 to 70 are eight blanks, 63 to
    // 72 ten digits, and 63 to 69 seven digits.
    for (const TCaso& c : {TCaso{"9", 27, "027", 63, 70, "        "}, TCaso{"11", 409, "409", 63, 72, "0000000007"},
                          TCaso{"38", 4, "004", 63, 69, "0000007"}}) {
        ++conta;
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", c.banco}, {"NOMEBANCO", c.codigoBanco}, {"POSTOBENEFICIARIO", "0"}});
        ContaRemessa(conta, c.banco, "77");
        ExecutarOutroDesktop(QStringLiteral("update CAIXACONTA set NUMEROCONVENIOREMESSA = '9' where CODIGOCAIXACONTA = %1")
                                 .arg(conta));
        const QString dcto = QStringLiteral("D%1").arg(c.leiaute);
        ReceberRemessa(dcto, "300.00");
        EsquecerParametrosGuardados();
        auto* dp = ProcessoSicredi();
        // The layout first: its rules reset what depends on it.
        dp->Param("pLayout").SetValue(QString::fromLatin1(c.leiaute));
        for (const auto& [nome, valor] : {std::pair{"pContaCaixa", QString::number(conta)}, std::pair{"pCarteira", QStringLiteral("4")},
                                          std::pair{"pEmissaoBoleto", QStringLiteral("1")},
                                          std::pair{"pNossoNumero", QStringLiteral("7")},
                                          std::pair{"pEspecieTitulo", QStringLiteral("01")}})
            dp->Param(nome).SetValue(valor);
        // Titles of the previous cases stay in the table, so first and last document are the same,
        // to restrict the run to this case's title.
        dp->Param("pNumeroDctoInicial").SetValue(dcto);
        dp->Param("pNumeroDctoFinal").SetValue(dcto);
        dp->Param("pCaminhoArquivo").SetValue(m_pasta + QStringLiteral("/leiaute") + QString::fromLatin1(c.leiaute) + ".rem");
        Dlg().Responder(1); // no listing
        EXPECT_TRUE(dp->ExecutarProcesso()) << c.leiaute;
        // The path is read back from the parameter, because a run may change it.
        const QString arquivo = dp->Param("pCaminhoArquivo").GetAsString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.leiaute << " " << arquivo.toStdString();
        const QList<QByteArray> linhas = f.readAll().split('\n');
        ASSERT_EQ(linhas.size(), 4) << c.leiaute; // header, detail, trailer and the end
        // Columns 77 to 79 counted from 1 start at offset 76.
        EXPECT_EQ(linhas[0].mid(76, 3), QByteArray(c.codigoBanco)) << c.leiaute;
        // For columns 63 to 70 this reads from offset 62, 70 - 63 + 1 = 8 characters.
        EXPECT_EQ(linhas[1].mid(c.a - 1, c.b - c.a + 1), QByteArray(c.nosso)) << c.leiaute;
        // 401 is the record of 400 columns plus one character of the line end that remains after
        // splitting at the line feed.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(linhas[i].size(), 401) << c.leiaute << " " << i;
        // The title gets number 7 in the table in each case, also under layout 9, whose file
        // leaves the field blank.
        EXPECT_EQ(Valor("select NOSSONUMERO from CONTARECEBER where NUMERODCTOCR = ?", {dcto}).toLongLong(), 7) << c.leiaute;
        // The counter of the account goes from 40 to 41, once per file written.
        EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = ?", {conta}).toInt(), 41) << c.leiaute;
    }
}

// Two CNAB 240 layouts, one after the other in the same test, with attention to where the file
// number, the wallet and the our-number land.
TEST_F(ProcessoRemessaTeste, BancoDoBrasil240ESantander240PeloProcesso)
{
    SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "BANCO DO BRASIL"}, {"POSTOBENEFICIARIO", "0"}});
    ContaRemessa(60, 1, "77");
    ExecutarOutroDesktop(QStringLiteral("update CAIXACONTA set NUMEROCONVENIOREMESSA = '3294860' where CODIGOCAIXACONTA = 60"));
    ReceberRemessa("DBB", "300.00", {{"CODIGOCAIXACONTA", 60}});
    EsquecerParametrosGuardados();
    auto* dp = ProcessoSicredi();
    // Set ahead of the other values, as everywhere in these tests, so that the rules of layout 1
    // do not undo them.
    dp->Param("pLayout").SetValue("1");
    for (const auto& [nome, valor] :
         {std::pair{"pContaCaixa", QStringLiteral("60")}, std::pair{"pCarteira", QStringLiteral("17")},
          std::pair{"pVariacao", QStringLiteral("19")}, std::pair{"pEmissaoBoleto", QStringLiteral("1")},
          std::pair{"pEspecieTitulo", QStringLiteral("02")}})
        dp->Param(nome).SetValue(valor);
    dp->Param("pNumeroDctoInicial").SetValue("DBB");
    dp->Param("pNumeroDctoFinal").SetValue("DBB");
    dp->Param("pCaminhoArquivo").SetValue(m_pasta + QStringLiteral("/bb240.rem"));
    Dlg().Responder(1); // no listing
    EXPECT_TRUE(dp->ExecutarProcesso()) << Dlg().Perguntas.join("\n").toStdString();
    QFile f(dp->Param("pCaminhoArquivo").GetAsString());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    // The text ends with a line end, so splitting seven records gives an eighth, empty piece.
    ASSERT_EQ(linhas.size(), 8); // seven records and the end
    for (int i = 0; i < 7; ++i) EXPECT_EQ(linhas[i].size(), 241) << i;
    // The wallet and its variation from the process, in both headers.
    EXPECT_EQ(linhas[0].mid(45, 5), "17019");
    EXPECT_EQ(linhas[1].mid(46, 5), "17019");
    EXPECT_EQ(linhas[2].mid(13, 1), "P");
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 60").toInt(), 41);

    // Santander's CNAB 240, layout 17 on a bank-33 account: the lot header
    // carries the number stored for the next file; no line end after the
    // file trailer.
    SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 33}, {"NOMEBANCO", "SANTANDER"}, {"POSTOBENEFICIARIO", "0"}});
    ContaRemessa(61, 33, "77");
    // This title already has number 15, as the client emits its boleto; the run uses that number
    // and does not give a new one.
    ReceberRemessa("DSA", "300.00", {{"CODIGOCAIXACONTA", 61}, {"NOSSONUMERO", 15}});
    auto* santander = ProcessoSicredi();
    santander->Param("pLayout").SetValue("17");
    santander->Param("pContaCaixa").SetValue("61");
    // "2" is the client emitting, in place of the "1" set by ProcessoSicredi.
    santander->Param("pEmissaoBoleto").SetValue("2");
    santander->Param("pNumeroDctoInicial").SetValue("DSA");
    santander->Param("pNumeroDctoFinal").SetValue("DSA");
    santander->Param("pCaminhoArquivo").SetValue(m_pasta + QStringLiteral("/santander240.rem"));
    Dlg().Responder(1); // no listing
    EXPECT_TRUE(santander->ExecutarProcesso()) << Dlg().Perguntas.join("\n").toStdString();
    QFile s(santander->Param("pCaminhoArquivo").GetAsString());
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    const QList<QByteArray> registros = s.readAll().split('\n');
    // Here seven pieces are seven records, because there is no line end after the last one. That
    // is also why the last has 240 characters and the six before it 241.
    ASSERT_EQ(registros.size(), 7);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(registros[i].size(), 241) << i;
    EXPECT_EQ(registros[6].size(), 240);
    EXPECT_EQ(registros[0].left(3), "033");
    // The file header still has the number from before the run, 40, while the lot header below has
    // 41. The two are meant to differ.
    EXPECT_EQ(registros[0].mid(157, 6), "000040");
    EXPECT_EQ(registros[1].mid(183, 8), "00000041");
    // Our-number 15 with its digit (modulo 11: 5×2 + 1×3 = 13, 11 − 2 = 9).
    EXPECT_EQ(registros[2].mid(44, 13), "0000000000159");
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 61").toInt(), 41);
}

// A filled pRelatorioProcesso marks the run as started by another routine: no questions, no
// confirmation, and the data left in reach.
TEST_F(ProcessoRemessaTeste, SilenciosoGuardaOsDadosParaQuemChamou)
{
    ReceberRemessa("101", "300.00");
    ReceberRemessa("102", "150.00");
    auto* dp = ProcessoSicredi();
    dp->Param("pRelatorioProcesso").SetValue("r");
    EXPECT_TRUE(dp->ExecutarProcesso());
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    ASSERT_NE(dp->Gerente(), nullptr);
    // pCds holds a pointer and not a copy; it is the process's own data set, as the comparison
    // below shows, so it must not be used after the process is gone.
    auto* cds = dp->Param("pCds").Value().value<TnDMClientDataSet*>();
    ASSERT_NE(cds, nullptr);
    EXPECT_EQ(cds, dp->DataSetOrigem());
    QStringList documentos;
    for (cds->nClientDataSet->First(); !cds->nClientDataSet->Eof(); cds->nClientDataSet->Next())
        documentos << cds->nClientDataSet->FieldByName("NUMERODCTOCR")->AsString().trimmed();
    EXPECT_EQ(documentos, (QStringList{"101", "102"}));
}

// A run that finds no titles must neither announce that it is done nor offer a listing. Along the
// way it shows how the our-number is looked up when the client emits.
TEST_F(ProcessoRemessaTeste, SemTitulosNaoConcluiNemPergunta)
{
    // "Cliente Emite": the our-number of the receivable "A15" of the
    // account; "0" when there is none.
    ReceberRemessa("A15", "10.00", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXACONTA", 7}, {"NOSSONUMERO", 44}, {"STATUSCR", 3}});
    struct TCaso {
        const char* serie;
        const char* nota;
        const char* nosso;
    };
    // Series and number are joined into the document: "A" and "15" find A15 with our-number 44,
    // while "B" and "15" find nothing and give "0".
    for (const TCaso& c : {TCaso{"A", "15", "44"}, TCaso{"B", "15", "0"}}) {
        auto* dp = ProcessoSicredi();
        dp->Param("pEmissaoBoleto").SetValue("2");
        dp->Param("pSerieNS").SetValue(QString::fromLatin1(c.serie));
        dp->Param("pNotaInicial").SetValue(QString::fromLatin1(c.nota));
        // The range starts at "Z", after "A15" in order, so the run has no title to send even when
        // the lookup succeeded.
        dp->Param("pNumeroDctoInicial").SetValue("Z");
        dp->ExecutarProcesso();
        EXPECT_EQ(dp->Param("pNossoNumero").GetAsString(), QString::fromLatin1(c.nosso)) << c.serie;
        EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).isEmpty()) << c.serie;
        EXPECT_TRUE(Dlg().Perguntas.isEmpty()) << c.serie;
    }
}

// Checks the rules that fire when a parameter changes. Each case applies a sequence of changes and
// looks at one parameter at the end.
TEST_F(ProcessoRemessaTeste, RegrasDosParametrosPorLeiaute)
{
    // Gives account 7 a highest our-number of 15, from which the 16 expected in the table follows.
    ReceberRemessa("101", "10.00", {{"CODIGOCAIXACONTA", 7}, {"NOSSONUMERO", 15}});
    const QStringList emissaoPadrao{"Banco Emite=1", "Cliente Emite=2", "Banco Emite e Gera Nosso Número=3"};
    // The changes are a list and not a map, because their order is part of the case and the same
    // parameter may appear twice.
    struct TCaso {
        std::vector<std::pair<const char*, const char*>> mudancas;
        const char* parametro;
        bool enabled, required;
        // An empty text and a single blank are different expectations here: some rules clear with
        // "" and others with " ".
        const char* valor;
        QStringList itens; // empty: not checked
    };
    // Some pairs show that order matters. Under layout 9 the title type becomes "1" or "21"
    // according to the emission chosen before. Under 50, a billing type of "2" set earlier is
    // reset to "1", but choosing 50 again keeps a "2" set after it. Choosing a negative listing
    // forces the protest to "3" and locks it; going back to "0" unlocks it. Under 3, protesting
    // switches the write-off to "2", and giving up the protest sets it back to "1".
    const TCaso casos[] = {
        {{{"pLayout", "26"}}, "pEmissaoBoleto", true, true, "3", emissaoPadrao},
        {{{"pLayout", "29"}}, "pEmissaoBoleto", true, true, "3", {}},
        {{{"pLayout", "17"}}, "pMulta", true, true, "1", {"Valor Fixo=1", "Percentual=2"}},
        {{{"pLayout", "17"}}, "pDiaCobrancaMulta", true, true, "0", {}},
        {{{"pLayout", "17"}, {"pMulta", "2"}, {"pLayout", "7"}}, "pDiaCobrancaMulta", false, false, "0", {}},
        {{{"pLayout", "46"}}, "pJuro", true, true, "1", {"Valor por Dia=1"}},
        {{{"pLayout", "46"}}, "pAceite", true, true, "", {}},
        {{{"pLayout", "7"}, {"pProtesto", "1"}, {"pFormaNegativacao", "1"}}, "pProtesto", false, true, "3", {}},
        {{{"pLayout", "7"}, {"pProtesto", "2"}, {"pFormaNegativacao", "2"}}, "pProtesto", false, true, "3", {}},
        {{{"pLayout", "7"}, {"pFormaNegativacao", "2"}}, "pNegativacaoDias", true, true, "", {}},
        {{{"pLayout", "7"}, {"pFormaNegativacao", "2"}, {"pFormaNegativacao", "0"}}, "pProtesto", true, true, "3", {}},
        {{{"pLayout", "29"}}, "pFormaNegativacao", true, true, "0", {"Não Incluir=0", "Negativação Sem Protesto=2"}},
        {{{"pLayout", "15"}}, "pFormaNegativacao", false, false, "0", {}},
        {{{"pEmissaoBoleto", "1"}, {"pLayout", "9"}}, "pEspecieTitulo", true, true, "1", {}},
        {{{"pEmissaoBoleto", "2"}, {"pLayout", "9"}}, "pEspecieTitulo", true, true, "21", {}},
        {{{"pLayout", "7"}}, "pEspecieTitulo", true, true, "A", {}},
        {{{"pLayout", "12"}}, "pEspecieTitulo", true, true, "", {}},
        {{{"pLayout", "23"}}, "pEspecieTitulo", false, false, "", {}},
        {{{"pLayout", "13"}}, "pEspecieTitulo", false, false, "", {}},
        {{{"pLayout", "23"}}, "pEmissaoBoleto", true, true, "04", {}},
        {{{"pLayout", "23"}}, "pNossoNumero", false, false, " ", {}},
        {{{"pLayout", "7"}}, "pNossoNumero", true, true, "16", {}},
        {{{"pLayout", "7"}, {"pEmissaoBoleto", "2"}}, "pNossoNumero", false, false, " ", {}},
        {{{"pLayout", "50"}, {"pTipoCobranca", "2"}, {"pLayout", "50"}}, "pTipoCobranca", false, true, "2", {}},
        {{{"pTipoCobranca", "2"}, {"pLayout", "50"}}, "pTipoCobranca", false, true, "1", {}},
        {{{"pLayout", "50"}, {"pLayout", "7"}}, "pTipoCobranca", true, true, "1", {}},
        {{{"pLayout", "1"}}, "pVariacao", true, true, "0", {}},
        {{{"pLayout", "1"}, {"pVariacao", "12"}, {"pLayout", "7"}}, "pVariacao", false, false, "", {}},
        {{{"pLayout", "7"}}, "pByte", true, false, "2", {}},
        {{{"pLayout", "7"}, {"pLayout", "15"}}, "pByte", false, false, "2", {}},
        {{{"pLayout", "39"}}, "pPrefixoNossoNumero", true, true, "", {}},
        {{{"pLayout", "39"}}, "pCarteira", true, true, "", {}},
        {{{"pLayout", "39"}, {"pCarteira", "9"}, {"pLayout", "7"}}, "pCarteira", false, false, "", {}},
        {{{"pLayout", "3"}, {"pProtesto", "1"}, {"pProtesto", "3"}}, "pBxaDevolucao", true, true, "1", {}},
        {{{"pLayout", "3"}, {"pProtesto", "1"}, {"pProtesto", "3"}, {"pBxaDevolucaoDias", "9"}}, "pBxaDevolucaoDias", true, true, "9", {}},
        {{{"pLayout", "3"}, {"pProtesto", "1"}, {"pProtesto", "3"}, {"pBxaDevolucaoDias", "9"}, {"pBxaDevolucao", "2"}},
         "pBxaDevolucaoDias", false, false, "", {}},
        {{{"pLayout", "3"}, {"pProtesto", "1"}}, "pBxaDevolucao", false, false, "2", {}},
        {{{"pLayout", "3"}, {"pProtesto", "1"}}, "pProtestoDias", true, true, " ", {}},
        {{{"pLayout", "7"}, {"pProtesto", "1"}, {"pProtestoDias", "10"}, {"pProtesto", "3"}}, "pProtestoDias", false,
         false, " ", {}},
        {{{"pLayout", "7"}, {"pProtesto", "1"}, {"pProtesto", "3"}}, "pBxaDevolucao", false, false, "1", {}},
        {{{"pLayout", "16"}}, "pCaminhoPastaDestino", true, true, "", {}},
        {{{"pLayout", "50"}}, "pIdentificacaoOcorrencia", true, true, "01", {}},
    };
    for (const TCaso& c : casos) {
        auto* dp = Processo();
        dp->Param("pContaCaixa").SetValue("7");
        // The initial configuration runs without a layout, so the changes below act on a panel in
        // its starting state, already with account 7.
        dp->DepoisConfigurar(nullptr);
        QString passos;
        for (const auto& [nome, valor] : c.mudancas) {
            // Setting the value fires the rules at once; no further call to DepoisConfigurar is
            // needed.
            dp->Param(nome).SetValue(QString::fromUtf8(valor));
            // The trail of changes goes into the failure messages, as the cases have no names of
            // their own.
            passos += QString::fromLatin1(nome) + u'=' + QString::fromUtf8(valor) + u' ';
        }
        const TnParamItem& p = dp->Param(c.parametro);
        EXPECT_EQ(p.Enabled, c.enabled) << passos.toStdString() << c.parametro;
        EXPECT_EQ(p.Required, c.required) << passos.toStdString() << c.parametro;
        EXPECT_EQ(p.GetAsString(), QString::fromUtf8(c.valor)) << passos.toStdString() << c.parametro;
        if (!c.itens.isEmpty()) {
            EXPECT_EQ(p.Itens, c.itens) << passos.toStdString() << c.parametro;
        }
    }
}

// The options of a run are kept per layout and come back with it, except those that belong to the
// moment: office, cash account, message and the mark of a silent run.
TEST_F(ProcessoRemessaTeste, ParametrosGuardadosPorLeiaute)
{
    ReceberRemessa("101", "300.00");
    auto* dp = ProcessoSicredi();
    // These differ from the values ProcessoSicredi and the layout would give, 10 days instead of
    // 5, so a restored value can be told from a default.
    dp->Param("pProtesto").SetValue("1");
    dp->Param("pProtestoDias").SetValue("10");
    dp->Param("pMensagem").SetValue("Pagar até o vencimento");
    dp->Param("pRelatorioProcesso").SetValue("R");
    // It is the run that stores the options; changing parameters alone is not what this test
    // relies on.
    EXPECT_TRUE(dp->ExecutarProcesso());
    EXPECT_TRUE(QFile::exists(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                                  .filePath("TTarvoDPGerarRemessa_L7.npr")));

    // Another layout, then back: the options of layout 7 return; the
    // office, the cash account and the message stay as they are now.
    dp->Param("pCodigoEscrit").SetValue("2");
    dp->Param("pContaCaixa").SetValue("8");
    dp->Param("pMensagem").SetValue("Outra");
    dp->Param("pLayout").SetValue("23");
    // Moves the protest away from the stored value, which also blanks the days, so both must come
    // from the file when layout 7 returns.
    dp->Param("pProtesto").SetValue("3");
    EXPECT_EQ(dp->Param("pProtestoDias").GetAsString(), " ");
    dp->Param("pLayout").SetValue("7");
    EXPECT_EQ(dp->Param("pProtesto").GetAsString(), "1");
    EXPECT_EQ(dp->Param("pProtestoDias").GetAsString(), "10");
    // The state is restored with the value: days that are filled but not required would mean the
    // rules had not followed the restored protest.
    EXPECT_TRUE(dp->Param("pProtestoDias").Required);
    EXPECT_EQ(dp->Param("pCodigoEscrit").GetAsString(), "2");
    EXPECT_EQ(dp->Param("pContaCaixa").GetAsString(), "8");
    EXPECT_EQ(dp->Param("pMensagem").GetAsString(), "Outra");

    // A new opening on layout 7 restores them at configuration; what a
    // caller set for one silent run is not restored.
    auto* outro = Processo();
    outro->Param("pLayout").SetValue("7");
    outro->DepoisConfigurar(nullptr);
    EXPECT_EQ(outro->Param("pProtesto").GetAsString(), "1");
    EXPECT_EQ(outro->Param("pProtestoDias").GetAsString(), "10");
    EXPECT_TRUE(outro->Param("pRelatorioProcesso").IsNull());
    // Null as well because the selection has no office in this test; with one, the configuration
    // would propose it.
    EXPECT_TRUE(outro->Param("pCodigoEscrit").IsNull());

    // An unreadable file restores nothing and stops nothing.
    QFile f(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath("TTarvoDPGerarRemessa_L15.npr"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xff\xfe[[[\n=");
    // Closed before the layout is chosen, so that the bytes are on disk when the process tries to
    // read them.
    f.close();
    EXPECT_NO_THROW(outro->Param("pLayout").SetValue("15"));
    // The protest keeps the "1" it had under layout 7, so the failed reading did not disturb it.
    EXPECT_EQ(outro->Param("pProtesto").GetAsString(), "1");
}

// Both reports are used through the same class and must refuse to run when nobody gave them a data
// set, leaving no PDF.
TEST_F(ProcessoRemessaTeste, RelatoriosSemDadosRecusados)
{
    for (const char* classe : {"TTarvoRRRemessa", "TTarvoRRRetorno"}) {
        auto* rel = CriarDMNovoComo<TTarvoRRRemessa>(QString::fromLatin1(classe));
        ASSERT_NE(rel, nullptr) << classe;
        TnDMGuard guarda(rel);
        rel->Param("pCaminhoArquivo").SetValue(m_pasta + QStringLiteral("/nada.rem"));
        // pClientDataSet is deliberately left unset; a file path alone is not enough to run.
        EXPECT_EQ(MensagemDe([&] { rel->ExecutarProcesso(); }), TTarvoRRRemessa::MsgSemDados()) << classe;
        // The listing is named after the remittance with ".pdf" added, so nada.rem would give
        // nada.rem.pdf.
        EXPECT_FALSE(QFile::exists(m_pasta + QStringLiteral("/nada.rem.pdf"))) << classe;
    }
}

// Layout 16 from the process down to the detail record. It starts from Processo, not from the
// Sicredi helper, so each value that matters is set here.
TEST_F(ProcessoRemessaTeste, RemessaBradescoLeiaute16PeloProcesso)
{
    ContaRemessa(31, 237, "1");
    ReceberRemessa("101", "300.00");
    auto* dp = Processo();
    dp->Param("pLayout").SetValue("16");
    // Configured before the values are given, since this step sets the occurrence to "01" and
    // would erase the "02" expected in the file.
    dp->DepoisConfigurar(nullptr);
    for (const auto& [nome, valor] :
         {std::pair{"pCodigoEscrit", "1"}, std::pair{"pContaCaixa", "31"}, std::pair{"pEmissaoBoleto", "1"},
          std::pair{"pNossoNumero", "7"}, std::pair{"pCarteira", "19"}, std::pair{"pTipoCobranca", "1"},
          std::pair{"pEspecieTitulo", "12"}, std::pair{"pJuro", "3"}, std::pair{"pMulta", "0"},
          std::pair{"pProtesto", "3"}, std::pair{"pIdentificacaoOcorrencia", "02"}, std::pair{"pAceite", "0"}})
        dp->Param(nome).SetValue(QString::fromLatin1(valor));
    dp->Param("pCaminhoPastaDestino").SetValue(m_pasta);
    Dlg().Responder(1); // no listing
    EXPECT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgConfirmacao).value(0), "Concluído!");
    // The layout composes the name inside the folder, so the path is taken from the parameter
    // after the run.
    QFile f(dp->Param("pCaminhoArquivo").GetAsString());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QList<QByteArray> linhas = f.readAll().split('\n');
    ASSERT_GE(linhas.size(), 3);
    // Latin-1 turns each byte into one character, so offsets in the text are offsets in the
    // record; a reading as UTF-8 could shift them at an accented name.
    const QString detalhe = QString::fromLatin1(linhas[1]);
    // The layout's occurrence from the parameter; our-number 7 of wallet 19
    // with its digit (2x7 + 7x9 + 2x1 = 79, remainder 2, digit 9); the
    // payer as guarantor.
    EXPECT_EQ(detalhe.mid(108, 2), "02");
    // Eleven digits of number followed by the check digit: 00000000007 and 9.
    EXPECT_EQ(detalhe.mid(70, 12), "000000000079");
    EXPECT_EQ(detalhe.mid(334, 15), "098765432000110");
    EXPECT_EQ(Valor("select NOSSONUMERO from CONTARECEBER where NUMERODCTOCR = '101'").toLongLong(), 7);
}

// 0 is a receivable without our-number: in every layout of the layout table
// whose bank emits the boleto with our-numbers of the cash account, an
// account that gave none yet proposes 1, and the remittance gives its first
// title the number 1.
TEST_F(ProcessoRemessaTeste, PrimeiroNossoNumeroDaContaEUmEmTodoLeiaute)
{
    // Raised before use, so the accounts run from 201 on, clear of those in SetUp.
    int conta = 200;
    int vistos = 0;
    // The beneficiary code in the form the layout reads it (others: seven
    // digits); the office and the client registered by CNPJ, as their numbers are.
    const std::map<int, const char*> cedentes{{3, "123.12345678.9"}, {7, "12345"}, {9, "1234"}, {24, "1234-5"}};
    nDMConexao().Executar(QStringLiteral("update ESTAB set TIPOINSCR = 2"));
    nDMConexao().Executar(QStringLiteral("update CLIENTE set TIPOINSCR = 2"));
    for (const TnLeiauteRemessa& l : TarvoLeiautesRemessa::Remessa()) {
        // Leaves out entries without a class or a bank, and those where emission by the bank is
        // refused or does not take its number from the account; for them there is no first number
        // to check.
        if (l.Classe.isEmpty() || l.Bancos.isEmpty() || !l.Opcoes.EmissoesComNossoNumero.contains(1) ||
            l.Opcoes.RecusaBancoEmite || l.Opcoes.SoClienteEmite)
            continue;
        const int banco = l.Bancos.first();
        const std::string nome = QStringLiteral("%1 (%2) banco %3").arg(l.Caption).arg(l.Leiaute).arg(banco).toStdString();
        // Counts the layouts really tested. Without the check after the loop, a filter that
        // skipped the whole table would let the test pass with nothing tried.
        ++vistos;
        ++conta;
        SubstituirLinha("BANCO", {"CODIGOBANCO"},
                        {{"CODIGOBANCO", banco}, {"NOMEBANCO", "BANCO"}, {"POSTOBENEFICIARIO", "0"}});
        const auto cedente = cedentes.find(l.Leiaute);
        ContaRemessa(conta, banco, cedente != cedentes.end() ? cedente->second : "1234567");
        ExecutarOutroDesktop(QStringLiteral("update CAIXACONTA set NUMEROCONVENIOREMESSA = '1234567' "
                                            "where CODIGOCAIXACONTA = %1")
                                 .arg(conta));
        const QString dcto = QStringLiteral("N%1").arg(conta);
        // The title has no our-number, and the account is new, so there is no earlier number to
        // continue from.
        ReceberRemessa(dcto, "300.00", {{"CODIGOCAIXACONTA", conta}});
        EsquecerParametrosGuardados();
        auto* dp = Processo();
        dp->Param("pLayout").SetValue(QString::number(l.Leiaute));
        dp->DepoisConfigurar(nullptr);
        dp->Param("pCodigoEscrit").SetValue("1");
        dp->Param("pContaCaixa").SetValue(QString::number(conta));
        dp->Param("pEmissaoBoleto").SetValue("1");
        // The proposal depends on account and emission, so both are set before the field is
        // entered.
        dp->npqPowerParam.EntrarParam("pNossoNumero");
        EXPECT_EQ(dp->Param("pNossoNumero").GetAsString(), "1") << nome;

        for (const auto& [n, v] : {std::pair{"pTipoCobranca", "1"}, std::pair{"pEspecieTitulo", "01"},
                                   std::pair{"pCarteira", "1"}, std::pair{"pVariacao", "19"},
                                   std::pair{"pProtesto", "1"}, std::pair{"pProtestoDias", "5"},
                                   std::pair{"pAceite", "0"}, std::pair{"pJuro", "1"}, std::pair{"pMulta", "1"},
                                   std::pair{"pByte", "2"}, std::pair{"pPrefixoNossoNumero", "015"},
                                   std::pair{"pDiaCobrancaMulta", "1"}, std::pair{"pBxaDevolucao", "2"},
                                   std::pair{"pBxaDevolucaoDias", "30"}, std::pair{"pTipo", "1"},
                                   std::pair{"pPostagemTitulo", "S"}, std::pair{"pIdentificacaoOcorrencia", "01"}})
            if (dp->Param(n).Enabled && dp->Param(n).GetAsString().trimmed().isEmpty())
                dp->Param(n).SetValue(QString::fromLatin1(v));
        dp->Param("pNumeroDctoInicial").SetValue(dcto);
        dp->Param("pNumeroDctoFinal").SetValue(dcto);
        // Folder and file are both given, because layouts of the two kinds pass through this loop.
        dp->Param("pCaminhoPastaDestino").SetValue(m_pasta);
        dp->Param("pCaminhoArquivo").SetValue(m_pasta + QStringLiteral("/primeiro%1.rem").arg(conta));
        Dlg().Responder(1); // no listing
        bool ok = false;
        // The wrapper returns a fixed text when nothing was thrown, and the result of the run
        // comes out through ok; an exception leaves ok false.
        const QString erro = MensagemDe([&] { ok = dp->ExecutarProcesso(); });
        EXPECT_EQ(erro, "<nada foi lançado>") << nome;
        EXPECT_TRUE(ok) << nome << ": " << dp->MsgTree().TodosTextos().join("\n").toStdString();
        // The number is looked up only after a successful run; otherwise one failure would be
        // reported twice.
        if (ok) {
            EXPECT_EQ(Valor("select NOSSONUMERO from CONTARECEBER where NUMERODCTOCR = ?", {dcto}).toLongLong(), 1)
                << nome << ": " << dp->MsgTree().TodosTextos().join("\n").toStdString();
        }
    }
    EXPECT_GT(vistos, 0);
}
