// Tax exceptions (ISS, IRRF, INSS, NBS) on their three levels: registrations,
// consult views and menus, the tax-code group of each tax, the CNAE field of
// NFS-e system 82, the detail grids and the NBS contract link.
#include "nTestes.h"
#include "nFormTeste.h"
#include "records/taxes/TarvoDMExcecaoISS_U.h"
#include "records/taxes/TarvoDMExcecaoIRRF_U.h"
#include "records/taxes/TarvoDMExcecaoINSS_U.h"
#include "records/taxes/TarvoDMSERVICOCONTRATOEXCECAONBS_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nDicionario.h"
#include "registration/nAction.h"
#include <QMap>

namespace {

// The ISS exception with the offices' NFS-e systems given by the test.
class TExcecaoISSComSistema : public TTarvoDMExcecaoISS {
public:
    // Maps an office to its NFS-e system. It is static because the module is created by the class
    // registry from a name, so a test has no instance to configure beforehand. The map outlives a
    // test; assign it whole and do not add to it.
    static QMap<int, int>& Sistemas()
    {
        static QMap<int, int> s;
        return s;
    }
protected:
    // This class is registered under a name of its own but has no resource for it, so it points to
    // the one of the class it extends.
    QString CaminhoRecurso() const override { return nCaminhoFormResource(QStringLiteral("TTarvoDMExcecaoISS")); }
    // QMap::value gives 0 for an office that is not in the map, which counts as a system other
    // than 82.
    int SistemaNFSeEscritorio(int escrit) override { return Sistemas().value(escrit); }
};

// Fixture with one tax code for each tax group, a state and a municipality. Tests create modules
// by class name with Criar, fill a new row with NovaISS or NovaFederal, and then either post it
// through ErroAoPostar to see the refusal or call Gravar to store it.
class ExcecaoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Code 1708 is there twice, with variations 0 and 6 in different groups. The tests can
        // therefore switch between a right and a wrong tax by changing the variation alone, which
        // also shows that the check looks at the pair and not just at the code.
        Imposto(1708, 0, "3.01");   // ISS
        Imposto(1708, 6, "1.02");   // IRRF
        Imposto(2631, 0, "4.02");   // INSS
        Inserir("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}});
        // The state and municipality that NovaISS fills in.
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 8105}, {"NOMEMUNIC", "Florianópolis"}});
    }
    static void Imposto(int codigo, int variacao, const char* grupo)
    {
        Inserir("IMPOSTO", {{"CODIGOIMPOSTO", codigo}, {"VARIACAOIMPOSTO", variacao},
                            {"DESCRIMPOSTO", QStringLiteral("Imposto %1").arg(codigo)}, {"CODIGOGRUPOIMPOSTO", grupo}});
    }
    // Creates the module by its registered name and hands its guard to m_guardas, so the returned
    // pointer is borrowed and the caller must not delete it. T is needed only when a test wants
    // the concrete type. A class that cannot be created fails with its name in the output and
    // gives null.
    template <class T = TnDMClientDataSet>
    T* Criar(const QString& classe)
    {
        T* dm = CriarDMNovoComo<T>(classe);
        EXPECT_NE(dm, nullptr) << classe.toStdString();
        if (dm) m_guardas.push_back(std::make_unique<TnDMGuard>(dm));
        return dm;
    }
    // A new ISS exception with every required column.
    static void NovaISS(TnDMClientDataSet* dm, int codigo = 1708, int variacao = 0)
    {
        // The row is left unposted, so a test can clear or change a field before it posts.
        // CODIGOEXCECAOISS is not filled in, as the registration numbers the row itself. Rates and
        // amounts are set as text with a decimal comma.
        dm->nClientDataSet->Append();
        dm->Campo("DESCREXCECAOISS")->SetValue("Serviços de Florianópolis");
        dm->Campo("SIGLAESTADO")->SetValue("SC");
        dm->Campo("CODIGOMUNIC")->SetValue(8105);
        dm->Campo("CODIGOIMPOSTO")->SetValue(codigo);
        dm->Campo("VARIACAOIMPOSTO")->SetValue(variacao);
        dm->Campo("ALIQISS")->SetAsString("2,5");
        dm->Campo("NORMALRETIDO")->SetValue("2");
        dm->Campo("CFGVALORMINIMOISSRETIDO")->SetValue(1);
        dm->Campo("VALORMINIMOISSRETIDO")->SetAsString("10,00");
    }
    // Serves IRRF and INSS alike by building the field names from the tax: "IRRF" gives
    // DESCREXCECAOIRRF and ALIQIRRF. As with NovaISS, the row stays unposted.
    static void NovaFederal(TnDMClientDataSet* dm, const QString& imposto, int codigo, int variacao)
    {
        dm->nClientDataSet->Append();
        dm->Campo("CODIGOIMPOSTO")->SetValue(codigo);
        dm->Campo("VARIACAOIMPOSTO")->SetValue(variacao);
        dm->Campo("DESCREXCECAO" + imposto)->SetValue("Exceção " + imposto);
        dm->Campo("ALIQ" + imposto)->SetAsString("1,5");
    }
    // The field and message of the error raised by posting, or empty texts.
    static QPair<QString, QString> ErroAoPostar(TnDMClientDataSet* dm)
    {
        // Only the field error is caught; another exception goes on to fail the test. After a
        // refusal the row is still being edited, so the tests correct the field and post the same
        // row again.
        try {
            dm->nClientDataSet->Post();
        } catch (const EnField& e) {
            return {e.FieldName(), e.Message()};
        }
        return {};
    }
    // Keeps the guards of all modules a test creates until the fixture goes, so several modules
    // can be open side by side.
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

TEST_F(ExcecaoTeste, ClassesMenusEChaves)
{
    // What is expected of one class: its menu action (category, caption, order, whether it makes a
    // menu item, access right), its object type and its primary key. In the table type 1 goes with
    // the registrations and type 2 with the consult views.
    struct Caso {
        const char* classe; const char* categoria; const char* caption; int ordem; bool item; int direito;
        int tipo; const char* chave;
    };
    const char* cfg = "10 Configurações";
    // The escaped backslash separates the levels of the category, so the views sit in a "00
    // Consultas" branch below the registrations.
    const char* cfgC = "10 Configurações\\00 Consultas";
    const char* cli = "01 Cadastros\\20 Clientes";
    const char* cliC = "01 Cadastros\\20 Clientes\\00 Consultas";
    // Only off leads to a check further down; padrao means that the test says nothing about the
    // access right.
    const int padrao = -1, off = 0;
    const Caso casos[] = {
        {"TTarvoDMExcecaoISS", cfg, "Exceções ISS", 15, true, padrao, 1, "CODIGOEXCECAOISS"},
        {"TTarvoDCExcecaoISS", cfgC, "Exceções ISS", 15, false, off, 2, "CODIGOEXCECAOISS"},
        {"TTarvoDMExcecaoISSServicoEscrit", cfg, "Exceção ISS x ServicoEscrit", 16, false, padrao, 1, "CODIGOEXCECAOISS;CODIGOSERVICOESCRIT"},
        {"TTarvoDCExcecaoISSServicoEscrit", cfgC, "Exceção ISS x ServicoEscrit", 16, false, off, 2, "CODIGOEXCECAOISS;CODIGOSERVICOESCRIT"},
        {"TTarvoDMExcecaoIRRF", cfg, "Exceções IRRF", 20, true, padrao, 1, "CODIGOEXCECAOIRRF"},
        {"TTarvoDCExcecaoIRRF", cfgC, "Exceções IRRF", 20, false, off, 2, "CODIGOEXCECAOIRRF"},
        {"TTarvoDMExcecaoIRRFServicoEscrit", cfg, "Exceção IRRF x ServicoEscrit", 21, false, padrao, 1, "CODIGOEXCECAOIRRF;CODIGOSERVICOESCRIT"},
        {"TTarvoDCExcecaoIRRFServicoEscrit", cfgC, "Exceção IRRF x ServicoEscrit", 21, false, off, 2, "CODIGOEXCECAOIRRF;CODIGOSERVICOESCRIT"},
        {"TTarvoDMExcecaoINSS", cfg, "Exceções INSS", 22, true, padrao, 1, "CODIGOEXCECAOINSS"},
        {"TTarvoDCExcecaoINSS", cfgC, "Exceções INSS", 22, false, off, 2, "CODIGOEXCECAOINSS"},
        {"TTarvoDMExcecaoINSSServicoEscrit", cfg, "Exceção INSS x ServicoEscrit", 23, false, padrao, 1, "CODIGOEXCECAOINSS;CODIGOSERVICOESCRIT"},
        {"TTarvoDCExcecaoINSSServicoEscrit", cfgC, "Exceção INSS x ServicoEscrit", 23, false, off, 2, "CODIGOEXCECAOINSS;CODIGOSERVICOESCRIT"},
        {"TTarvoDMServicoContratoExcecaoISS", cli, "Servico Contrato x Exceção ISS", 32, false, padrao, 1, "CODIGOESCRIT;CODIGOCLIENTE;CODIGOEXCECAOISS"},
        {"TTarvoDCServicoContratoExcecaoISS", cliC, "Servico Contrato x Exceção ISS", 32, false, off, 2, "CODIGOESCRIT;CODIGOCLIENTE;CODIGOEXCECAOISS"},
        {"TTarvoDMServicoContratoExcecaoIRRF", cli, "Servico Contrato x Exceção IRRF", 31, false, padrao, 1, "CODIGOESCRIT;CODIGOCLIENTE;CODIGOEXCECAOIRRF"},
        {"TTarvoDCServicoContratoExcecaoIRRF", cliC, "Servico Contrato x Exceção IRRF", 31, false, off, 2, "CODIGOESCRIT;CODIGOCLIENTE;CODIGOEXCECAOIRRF"},
        {"TTarvoDMServicoContratoExcecaoINSS", cli, "Servico Contrato x Exceção INSS", 33, false, padrao, 1, "CODIGOESCRIT;CODIGOCLIENTE;CODIGOEXCECAOINSS"},
        {"TTarvoDCServicoContratoExcecaoINSS", cliC, "Servico Contrato x Exceção INSS", 33, false, off, 2, "CODIGOESCRIT;CODIGOCLIENTE;CODIGOEXCECAOINSS"},
        {"TTarvoDMEXCECAONBS", cfg, "Exceções NBS", 23, true, padrao, 1, "CODIGOEXCECAONBS"},
        {"TTarvoDCEXCECAONBS", cfgC, "Exceções NBS", 0, false, padrao, 2, "CODIGOEXCECAONBS"},
        {"TTarvoDMEXCECAONBSSERVICOESCRIT", cfg, "Exceção NBS x ServicoEscrit", 24, false, padrao, 1, "CODIGOEXCECAONBS;CODIGOSERVICOESCRIT"},
        {"TTarvoDCEXCECAONBSSERVICOESCRIT", cfgC, "Exceção NBS x ServicoEscrit", 24, false, padrao, 2, "CODIGOEXCECAONBS;CODIGOSERVICOESCRIT"},
        {"TTarvoDMSERVICOCONTRATOEXCECAONBS", cli, "Servico Contrato x Exceção NBS", 34, false, padrao, 1, "CODIGOESCRIT;CODIGOCLIENTE;CODIGOEXCECAONBS"},
        {"TTarvoDCSERVICOCONTRATOEXCECAONBS", cliC, "Servico Contrato x Exceção NBS", 34, false, padrao, 2, "CODIGOESCRIT;CODIGOCLIENTE;CODIGOEXCECAONBS"},
    };
    // The trace adds the class name to each failure, since all the rows share the same checks.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.classe);
        auto* dm = Criar(QString::fromLatin1(c.classe));
        ASSERT_NE(dm, nullptr);
        EXPECT_EQ(dm->PegarTipoObjeto(), c.tipo);
        EXPECT_EQ(dm->ChavePrimaria(), QString::fromLatin1(c.chave));
        EXPECT_FALSE(dm->Recurso().PodeAlterarChave);
        EXPECT_EQ(dm->Recurso().Caption, QString::fromUtf8(c.caption));
        // The views are expected to keep no log of changes.
        if (c.tipo == 2) { EXPECT_FALSE(dm->nClientDataSet->LogChanges); }
        // CadCons refers to a class by its name in text, which the compiler cannot check, so the
        // registry is asked whether the name exists.
        const QString cadCons = dm->Recurso().CadCons;
        EXPECT_TRUE(nClasseRegistrada(cadCons)) << cadCons.toStdString();

        // The same module is asked twice: for nmRavla and nmDovra it must add nothing, and for
        // nmTarvo exactly one action.
        TnActionList fora;
        dm->GerarPrincAction(fora, {}, {nmRavla, nmDovra});
        EXPECT_EQ(fora.Count(), 0);
        TnActionList lista;
        dm->GerarPrincAction(lista, {}, {nmTarvo});
        ASSERT_EQ(lista.Count(), 1);
        // The action belongs to lista; the pointer is good only within this pass of the loop.
        const TnAction* a = lista.Actions().front().get();
        EXPECT_EQ(a->Name, QStringLiteral("act") + QString::fromLatin1(c.classe));
        EXPECT_EQ(a->Category, QString::fromUtf8(c.categoria));
        EXPECT_EQ(a->Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(a->Index, c.ordem);
        EXPECT_EQ(a->CriarMenu, c.item);
        // Just one class of the table, the ISS registration, starts a new group in the menu.
        EXPECT_EQ(a->Separador, QString::fromLatin1(c.classe) == QLatin1String("TTarvoDMExcecaoISS"));
        // Says nothing for rows marked padrao, which include the NBS views.
        if (c.direito == off) { EXPECT_FALSE(a->ControlaDireito()); }
        dm->Abrir();   // every query runs on the schema
    }
}

TEST_F(ExcecaoTeste, CodigoDeRecolhimentoDoGrupoDoImposto)
{
    auto* iss = Criar(QStringLiteral("TTarvoDMExcecaoISS"));
    iss->Abrir();
    // The IRRF code (1708/6, group 1.02) is no ISS code.
    NovaISS(iss, 1708, 6);
    EXPECT_EQ(ErroAoPostar(iss), qMakePair(QStringLiteral("CODIGOIMPOSTO"), TarvoSExcecaoImpostoISS));
    // The refused row is still open, so changing the variation is enough: 1708/0 is in group 3.01
    // and passes.
    iss->Campo("VARIACAOIMPOSTO")->SetValue(0);
    EXPECT_EQ(ErroAoPostar(iss), qMakePair(QString(), QString()));
    iss->Gravar();

    auto* irrf = Criar(QStringLiteral("TTarvoDMExcecaoIRRF"));
    irrf->Abrir();
    // The reverse of the ISS case: 1708/0 is refused for IRRF, and variation 6, in group 1.02, is
    // accepted.
    NovaFederal(irrf, "IRRF", 1708, 0);
    EXPECT_EQ(ErroAoPostar(irrf), qMakePair(QStringLiteral("CODIGOIMPOSTO"), TarvoSExcecaoImpostoIRRF));
    irrf->Campo("VARIACAOIMPOSTO")->SetValue(6);
    EXPECT_EQ(ErroAoPostar(irrf), qMakePair(QString(), QString()));
    irrf->Gravar();

    auto* inss = Criar(QStringLiteral("TTarvoDMExcecaoINSS"));
    inss->Abrir();
    // Neither variation of 1708 is in group 4.02, so INSS needs another code, 2631.
    NovaFederal(inss, "INSS", 1708, 6);
    EXPECT_EQ(ErroAoPostar(inss), qMakePair(QStringLiteral("CODIGOIMPOSTO"), TarvoSExcecaoImpostoINSS));
    // While the code's editor is off the code is not checked.
    inss->EdEnabledField(QStringLiteral("CODIGOIMPOSTO"), false);
    EXPECT_EQ(ErroAoPostar(inss), qMakePair(QString(), QString()));
    // The row was just posted with the wrong code while the check was off. It is opened again and
    // given 2631/0 before Gravar, so the code that reaches the table is a valid one.
    inss->EdEnabledField(QStringLiteral("CODIGOIMPOSTO"), true);
    inss->nClientDataSet->Edit();
    inss->Campo("CODIGOIMPOSTO")->SetValue(2631);
    inss->Campo("VARIACAOIMPOSTO")->SetValue(0);
    inss->Gravar();

    // One number checks both columns: 1708 * 10 + 0 = 17080, where variation 6 would give 17086.
    EXPECT_EQ(Valor("select CODIGOIMPOSTO * 10 + VARIACAOIMPOSTO from EXCECAOISS where CODIGOEXCECAOISS = 1").toInt(), 17080);
    EXPECT_EQ(Valor("select VARIACAOIMPOSTO from EXCECAOIRRF where CODIGOEXCECAOIRRF = 1").toInt(), 6);
    EXPECT_EQ(Valor("select CODIGOIMPOSTO from EXCECAOINSS where CODIGOEXCECAOINSS = 1").toInt(), 2631);
}

TEST_F(ExcecaoTeste, ISSExigeSeusCamposENumeraSozinha)
{
    auto* iss = Criar(QStringLiteral("TTarvoDMExcecaoISS"));
    iss->Abrir();
    // Each pass starts from a complete row and clears a single field, so the error can only come
    // from that field, and the test compares the field name it carries.
    for (const char* campo : {"SIGLAESTADO", "CODIGOMUNIC", "ALIQISS", "NORMALRETIDO", "CFGVALORMINIMOISSRETIDO",
                              "VALORMINIMOISSRETIDO"}) {
        NovaISS(iss);
        iss->Campo(campo)->Clear();
        EXPECT_EQ(ErroAoPostar(iss).first, QString::fromLatin1(campo));
        // Drops the refused row; otherwise it would still be open when the next pass appends its
        // own.
        iss->nClientDataSet->Cancel();
    }
    // Municipal service code and CNAE may stay empty; the codes follow on.
    for (int i = 0; i < 2; ++i) {
        // NovaISS sets neither of the two optional fields and no code. The highest code being 2
        // after two saves also shows that the six cancelled rows used up no number.
        NovaISS(iss);
        iss->Gravar();
    }
    EXPECT_EQ(Contar("EXCECAOISS", "CODIGOMUNICIPAL is null and CODIGOATIVFEDERAL is null"), 2);
    EXPECT_EQ(Valor("select max(CODIGOEXCECAOISS) from EXCECAOISS").toInt(), 2);
    // A rate of four decimals is kept as typed.
    NovaISS(iss);
    // The third row, so it gets code 3. Multiplying by 10000 and rounding turns 2,1234 into the
    // whole number 21234, which compares exactly and would show a lost decimal.
    iss->Campo("ALIQISS")->SetAsString("2,1234");
    iss->Gravar();
    EXPECT_EQ(Valor("select CAST(ROUND(ALIQISS * 10000) AS INTEGER) from EXCECAOISS where CODIGOEXCECAOISS = 3").toInt(), 21234);
}

TEST_F(ExcecaoTeste, CNAESoComSistemaNFSe82)
{
    // Criar finds classes by name, so the test class has to be registered first. The cast gives
    // the lambda the base pointer as its return type.
    nRegisterClass(QStringLiteral("TExcecaoISSComSistema"), [] { return static_cast<TnDataModule*>(new TExcecaoISSComSistema()); });
    // The destructor takes the class out of the registry on every way out of the test, including
    // an early return from a failed ASSERT.
    struct Limpa { ~Limpa() { nUnRegisterClass(QStringLiteral("TExcecaoISSComSistema")); } } limpa;
    // Office 3 is left out on purpose: it stands for an office with no system, as the lookup then
    // gives 0.
    TExcecaoISSComSistema::Sistemas() = {{1, 82}, {2, 97}};
    auto* iss = Criar<TExcecaoISSComSistema>(QStringLiteral("TExcecaoISSComSistema"));
    ASSERT_NE(iss, nullptr);
    iss->Abrir();
    struct Caso { QVariant escrit; bool editavel; };
    // A null office covers the case of none being selected. Office 1 comes again at the end to
    // show that the field is switched back on after it was off.
    const Caso casos[] = {{1, true}, {2, false}, {3, false}, {QVariant(), false}, {1, true}};
    for (const Caso& c : casos) {
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), c.escrit);
        // A null field asks for the configuration without naming a changed field, and this is
        // where the CNAE follows the selected office.
        iss->ConfigurarCampo(nullptr);
        EXPECT_EQ(iss->Campo("CODIGOATIVFEDERAL")->Enabled(), c.editavel) << c.escrit.toString().toStdString();
    }
    // Another field's change leaves the CNAE as it is.
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 2);
    // The loop ended on office 1 with the field on. The office is now 2, but a change of the
    // description does not look at it, so the field stays on until the call for the CNAE field
    // itself.
    iss->ConfigurarCampo(iss->Campo("DESCREXCECAOISS"));
    EXPECT_TRUE(iss->Campo("CODIGOATIVFEDERAL")->Enabled());
    iss->ConfigurarCampo(iss->Campo("CODIGOATIVFEDERAL"));
    EXPECT_FALSE(iss->Campo("CODIGOATIVFEDERAL")->Enabled());
}

TEST_F(ExcecaoTeste, CNAESegueOSistemaGravadoNoEscritorio)
{
    // No stand-in: the system comes from the office's own row.
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 82"}, {"SISTEMANFSE", 82}});
    // A second system beside 82, so that the field must follow the stored value and not merely the
    // presence of an office row.
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Escritório 97"}, {"SISTEMANFSE", 97}});
    // The real class this time, so SistemaNFSeEscritorio runs as the registration defines it.
    auto* iss = Criar(QStringLiteral("TTarvoDMExcecaoISS"));
    ASSERT_NE(iss, nullptr);
    iss->Abrir();
    struct Caso { int escrit; bool editavel; };
    // Going back to office 1 at the end shows that the answer for office 2 does not stick.
    for (const Caso& c : {Caso{1, true}, Caso{2, false}, Caso{1, true}}) {
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), c.escrit);
        iss->ConfigurarCampo(nullptr);
        EXPECT_EQ(iss->Campo("CODIGOATIVFEDERAL")->Enabled(), c.editavel) << c.escrit;
    }
}

TEST_F(ExcecaoTeste, DetalhesEControleDoFormulario)
{
    // The detail is written as class name, a bar, and the field that links it to the master. The
    // group is null for NBS, where the test checks no tax lookup.
    struct Caso { const char* classe; const char* detalhe; const char* grupo; };
    const Caso casos[] = {
        {"TTarvoDMExcecaoISS", "TTarvoDMExcecaoISSServicoEscrit|CODIGOEXCECAOISS", "3.01"},
        {"TTarvoDMExcecaoIRRF", "TTarvoDMExcecaoIRRFServicoEscrit|CODIGOEXCECAOIRRF", "1.02"},
        {"TTarvoDMExcecaoINSS", "TTarvoDMExcecaoINSSServicoEscrit|CODIGOEXCECAOINSS", "4.02"},
        {"TTarvoDMEXCECAONBS", "TTarvoDMEXCECAONBSSERVICOESCRIT|CODIGOEXCECAONBS", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.classe);
        auto* dm = Criar(QString::fromLatin1(c.classe));
        dm->Abrir();
        TnFormRegistroTeste form;
        dm->nSetForm(&form);
        dm->DepoisConfigurar(&form);
        // The form lives for one pass of the loop, but the module stays in m_guardas until the
        // end, so it is detached here. What the form recorded can still be read afterwards.
        dm->nSetForm(nullptr);
        // Comparing the whole list also fails on a second or repeated detail.
        EXPECT_EQ(form.Detalhes, QStringList{QString::fromLatin1(c.detalhe)});
        EXPECT_TRUE(nClasseRegistrada(form.Detalhes.value(0).section(u'|', 0, 0)));
        if (!c.grupo) continue;
        // The code's lookup lists only the taxes of the group.
        EXPECT_EQ(form.FiltroLookup(QStringLiteral("CODIGOIMPOSTO")).Valores, QVariantList{QString::fromLatin1(c.grupo)});
        // The variation is filtered like the code; otherwise its lookup could offer one from
        // another group, such as 1708/6 for ISS.
        EXPECT_EQ(form.FiltroLookup(QStringLiteral("VARIACAOIMPOSTO")).Valores, QVariantList{QString::fromLatin1(c.grupo)});
    }
}

TEST_F(ExcecaoTeste, TresNiveisGravadosELidos)
{
    auto* nbs = Criar(QStringLiteral("TTarvoDMEXCECAONBS"));
    nbs->Abrir();
    // The codes are not given, so the two rows become exceptions 1 and 2; everything below links
    // to exception 2.
    for (const char* n : {"1.0101.10.00", "1.0101.20.00"}) {
        nbs->nClientDataSet->Append();
        nbs->Campo("DESCREXCECAONBS")->SetValue(QStringLiteral("NBS %1").arg(QLatin1String(n)));
        nbs->Campo("CODIGONBS")->SetValue(QLatin1String(n));
        nbs->Campo("CODIGOCST")->SetValue("000");
        nbs->Campo("CODIGOCLASSTRIB")->SetValue("000001");
        nbs->Gravar();
    }
    auto* servico = Criar(QStringLiteral("TTarvoDMEXCECAONBSSERVICOESCRIT"));
    servico->Abrir();
    // Saved as 7 and then 3 on purpose: the view must list 3 before 7, so its order has to come
    // from the key and not from the order of the inserts.
    for (int s : {7, 3}) {
        servico->nClientDataSet->Append();
        servico->Campo("CODIGOEXCECAONBS")->SetValue(2);
        servico->Campo("CODIGOSERVICOESCRIT")->SetValue(s);
        servico->Gravar();
    }
    auto* contrato = Criar<TTarvoDMSERVICOCONTRATOEXCECAONBS>(QStringLiteral("TTarvoDMSERVICOCONTRATOEXCECAONBS"));
    contrato->Abrir();
    contrato->nClientDataSet->Append();
    contrato->Campo("CODIGOESCRIT")->SetValue(1);
    contrato->Campo("CODIGOCLIENTE")->SetValue(10);
    // Exception 3 does not exist, so the post is refused on that field. The same row is then
    // corrected to 2 and saved.
    contrato->Campo("CODIGOEXCECAONBS")->SetValue(3);
    EXPECT_EQ(ErroAoPostar(contrato), qMakePair(QStringLiteral("CODIGOEXCECAONBS"), TarvoSCodigoExcecaoNBSInvalido));
    contrato->Campo("CODIGOEXCECAONBS")->SetValue(2);
    contrato->Gravar();

    EXPECT_EQ(Contar("EXCECAONBS"), 2);
    // A highest code of 2 confirms the numbering that the links rely on. In the join that follows,
    // one contract link and two service links to exception 2 give 1 * 2 = 2 rows, and exception 1,
    // without links, adds none.
    EXPECT_EQ(Valor("select max(CODIGOEXCECAONBS) from EXCECAONBS").toInt(), 2);
    // The join the invoice generation reads: exception, contract link, service link.
    EXPECT_EQ(Valor("select count(*) from EXCECAONBS e, SERVICOCONTRATOEXCECAONBS c, EXCECAONBSSERVICOESCRIT s "
                    "where c.CODIGOEXCECAONBS = e.CODIGOEXCECAONBS and s.CODIGOEXCECAONBS = e.CODIGOEXCECAONBS "
                    "and c.CODIGOESCRIT = 1 and c.CODIGOCLIENTE = 10").toInt(), 2);

    // The views list the rows in key order, the NBS view with its own column order.
    auto* visao = Criar(QStringLiteral("TTarvoDCEXCECAONBS"));
    visao->Abrir();
    // The names are collected in field order, so the comparison checks the position of each column
    // and not only that it is there.
    QStringList colunas;
    for (const auto& f : visao->nClientDataSet->Fields()) colunas << f->FieldName();
    EXPECT_EQ(colunas, (QStringList{"CODIGOEXCECAONBS", "CODIGONBS", "DESCREXCECAONBS", "CODIGOCLASSTRIB", "CODIGOCST"}));
    auto* servicos = Criar(QStringLiteral("TTarvoDCEXCECAONBSSERVICOESCRIT"));
    servicos->Abrir();
    QList<int> ordem;
    // Walks the view from the first row to the end to get the order in which it delivers the rows.
    for (servicos->nClientDataSet->First(); !servicos->nClientDataSet->Eof(); servicos->nClientDataSet->Next())
        ordem << servicos->Campo("CODIGOSERVICOESCRIT")->AsInteger();
    EXPECT_EQ(ordem, (QList<int>{3, 7}));
}

TEST_F(ExcecaoTeste, NiveisNBSReaplicamODicionarioAoAbrir)
{
    // The link is the class name without its first T, the form in which the field definition
    // stores it.
    struct Caso { const char* classe; const char* campo; const char* caption; const char* ligacao; };
    const Caso casos[] = {
        {"TTarvoDMEXCECAONBSSERVICOESCRIT", "CODIGOSERVICOESCRIT", "Serviço", "TarvoDCServicoEscrit"},
        {"TTarvoDCEXCECAONBSSERVICOESCRIT", "CODIGOSERVICOESCRIT", "Serviço", "TarvoDCServicoEscrit"},
        {"TTarvoDMSERVICOCONTRATOEXCECAONBS", "CODIGOEXCECAONBS", "Exceção NBS", "TarvoDCEXCECAONBS"},
        {"TTarvoDCSERVICOCONTRATOEXCECAONBS", "CODIGOEXCECAONBS", "Exceção NBS", "TarvoDCEXCECAONBS"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.classe);
        auto* dm = Criar(QString::fromLatin1(c.classe));
        TnField* f = dm->Campo(QString::fromLatin1(c.campo));
        // The caption and the link are spoiled before opening. Without this, the values set when
        // the module was created would pass the check even if Abrir applied nothing.
        f->DisplayLabel = QStringLiteral("mudado");
        f->Definicao.LinkClasse.clear();
        dm->Abrir();
        EXPECT_EQ(f->DisplayLabel, QString::fromUtf8(c.caption));
        EXPECT_EQ(f->Definicao.LinkClasse, QString::fromLatin1(c.ligacao));
    }
}

TEST_F(ExcecaoTeste, EntradasDoDicionarioLigamColunasQueExistem)
{
    // A null class means that only the entry, its caption and its table are checked, not the class
    // it links to.
    struct Caso { const char* nome; const char* classe; };
    const Caso casos[] = {
        {"CodigoExcecaoISS", "TTarvoDCExcecaoISS"}, {"CodigoExcecaoIRRF", "TTarvoDCExcecaoIRRF"},
        {"CodigoExcecaoINSS", "TTarvoDCExcecaoINSS"}, {"CodigoExcecaoNBS", "TTarvoDCEXCECAONBS"},
        {"CodigoLeiTransp", "TTarvoDCLeiTransparenciaTipo"}, {"CodigoServicoIBPT", "TTarvoDMLEITRANSPSERVICO"},
        {"CodigoServicoEscrit", nullptr}, {"CodigoNBSProduto", nullptr}, {"CodigoCSTIBSCBS", nullptr},
        {"CodClassCSTIBSCBS", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TnEntradaDicionario* e = Dicionario(QString::fromLatin1(c.nome));
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->Caption.isEmpty());
        if (c.classe) {
            // Adding 1 skips the first letter, so "TTarvoDCExcecaoISS" is compared as
            // "TarvoDCExcecaoISS". The registry must therefore know a class by this shorter name
            // too, while the detail test asks for it with the T.
            EXPECT_EQ(e->LinkClasse, QString::fromLatin1(c.classe + 1));
            EXPECT_TRUE(nClasseRegistrada(e->LinkClasse));
        }
        // An entry without a link table has no columns to look for.
        if (e->LinkTabela.isEmpty()) continue;
        // The condition is never true, so no row comes back, but the database still has to resolve
        // the table and both columns, and a name that does not exist makes the query throw.
        EXPECT_NO_THROW(nDMConexao().Executar(QStringLiteral("select %1, %2 from %3 where 1 = 0")
                                                  .arg(e->LinkKeyFields, e->LinkDescricao, e->LinkTabela)));
    }
}

} // namespace
