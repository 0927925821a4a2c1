// The table of NFS-e systems, the one place where systems differ: one row
// per code, registered by this library, every class a row names registered
// once the libraries are loaded (or knowingly still to come), capabilities
// that fit together, and no class of a plug-in named in the suite below.
#include "nTestes.h"
#include "core/nRegistro.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/cancelamento/TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"
#include "xml/nValidadorXsd.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <functional>
#include <map>
#include "nfse/rps/TarvoGerarArqRPS_U.h"

namespace {

using TnLinha = TnEntradaSistemaNfse;

// The classes rows name that no library registers yet: the processes of the
// systems whose generators and lot queries are still to be written, and the
// providers of the integration APIs not yet written. A name leaves the list
// when its class lands (the test below fails while it stays).
const QStringList kAindaAusentes{
    // generation processes
    // lot-query processes
};

// The system-code table as specified, the one place where the tests below
// take their codes and counts from: each code that has anything, with what
// it has ("G" a generation, "Q" a lot query, "C" a canceller). A new system
// adds its row here.
struct TnSistemaEsperado {
    int codigo;
    const char* tem;
};
const TnSistemaEsperado kSistemasEsperados[] = {
    {1, "G"},     {2, "GQ"},    {3, "GQ"},    {4, "GQ"},    {5, "GQ"},    {6, "GQ"},    {7, "GQ"},    {8, "G"},
    {10, "G"},    {11, "GQC"},  {12, "GQ"},   {13, "GQ"},   {14, "G"},    {15, "GQ"},   {16, "GQ"},   {17, "GQC"},
    {18, "G"},    {19, "GQ"},   {20, "G"},    {21, "GQ"},   {25, "GQ"},   {28, "G"},    {29, "GQ"},   {30, "GQ"},
    {31, "GQ"},   {32, "G"},    {34, "GQ"},   {35, "GQC"},  {36, "GC"},   {37, "GQ"},   {38, "GQ"},   {40, "GQC"},
    {41, "GQ"},   {42, "GQ"},   {44, "GQC"},  {46, "G"},    {47, "GQC"},  {49, "G"},    {51, "GQ"},   {56, "GQ"},
    {58, "GQ"},   {59, "GQC"},  {62, "GQ"},   {66, "GQ"},   {67, "GQ"},   {69, "GQ"},   {74, "GQC"},  {76, "GQC"},
    {79, "G"},    {80, "GQ"},   {82, "GQ"},   {83, "G"},    {85, "G"},    {95, "GQ"},   {96, "GQ"},   {97, "GQ"},
    {98, "GQ"},   {102, "GQC"}, {106, "GQ"},  {108, "G"},   {122, "G"},   {126, "GQC"}, {134, "G"},   {136, "GQC"},
    {137, "GQC"}, {148, "GC"},  {152, "GC"},  {153, "GQC"}, {154, "GC"},  {156, "GQC"}, {159, "GQC"}, {160, "GQC"},
};

// What code `codigo` has as kSistemasEsperados says ("" for a code it does
// not list).
QString esperadoDe(int codigo)
{
    for (const TnSistemaEsperado& e : kSistemasEsperados)
        if (e.codigo == codigo) return QString::fromLatin1(e.tem);
    return QString();
}

QString nome(const char* c) { return QString::fromLatin1(c); }

// Each class a row names, with whether it is registered.
QList<std::pair<QString, bool>> classesDa(const TnLinha& s)
{
    QList<std::pair<QString, bool>> r;
    auto processo = [&r](const char* c) {
        if (c) r.append({nome(c), nClasseRegistrada(nome(c))});
    };
    auto objeto = [&r](TnClasseNfse tipo, const char* c) {
        if (c) r.append({nome(c), TnClassesNfse::Registrado(tipo, nome(c))});
    };
    if (s.Geracao == TnTipoGeracaoNfse::Processo) processo(s.ClasseGeracao);
    else objeto(TnClasseNfse::Gerador, s.ClasseGeracao);
    objeto(TnClasseNfse::Transmissor, s.ClasseTransmissor);
    processo(s.ProcessoSemEnvio);
    if (s.Consulta == TnTipoConsultaNfse::Processo) processo(s.ClasseConsulta);
    else objeto(TnClasseNfse::Consultor, s.ClasseConsulta);
    objeto(s.Cancelador == TnTipoCanceladorNfse::Abrasf ? TnClasseNfse::CanceladorAbrasf : TnClasseNfse::Cancelador,
           s.ClasseCancelador);
    return r;
}

// ---- no system code outside the table

// `texto` without its comments and the contents of its string and character
// literals (kept as empty quotes), lines kept.
QString semComentariosNemTextos(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        const QChar d = i + 1 < texto.size() ? texto[i + 1] : QChar();
        if (c == u'/' && d == u'/') {
            while (i < texto.size() && texto[i] != u'\n') ++i;
            r += u'\n';
        } else if (c == u'/' && d == u'*') {
            for (i += 2; i < texto.size() && !(texto[i] == u'*' && i + 1 < texto.size() && texto[i + 1] == u'/'); ++i)
                if (texto[i] == u'\n') r += u'\n';
            ++i;
        } else if (c == u'"' || c == u'\'') {
            r += c;
            for (++i; i < texto.size() && texto[i] != c && texto[i] != u'\n'; ++i)
                if (texto[i] == u'\\') ++i;
            r += c;
            if (i < texto.size() && texto[i] == u'\n') --i;  // an unclosed literal ends with its line
        } else {
            r += c;
        }
    }
    return r;
}

// The places of `fonte` (a C++ source) where an NFS-e system code is
// written: a row keyed by code (".Sistema = 25"), a generator constructed
// with its code, a system code compared with a number, a named constant
// holding a code. Each as "line: text".
QStringList codigosDeSistema(const QString& fonte)
{
    static const QRegularExpression formas[] = {
        QRegularExpression(QStringLiteral("\\.Sistema\\s*=\\s*\\d")),
        QRegularExpression(QStringLiteral("\\b(TTarvoGerador|TTarvoDPGerarArq)\\w*\\s*(<[^;(){}]*>)?\\s*[({]\\s*\\d")),
        QRegularExpression(QStringLiteral("\\b\\w*sistema\\w*(\\s*\\([^()]*\\))?\\s*(==|!=|<=|>=|<|>)\\s*\\d"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("\\b\\d+\\s*(==|!=|<=|>=|<|>)\\s*\\w*sistema"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("\\b(const|constexpr)\\s+(int|auto|qint\\w*|unsigned)\\s+\\w*sistema\\w*\\s*[={]\\s*[1-9]"),
                           QRegularExpression::CaseInsensitiveOption),
    };
    QStringList r;
    const QStringList linhas = semComentariosNemTextos(fonte).split(u'\n');
    for (qsizetype i = 0; i < linhas.size(); ++i)
        for (const QRegularExpression& f : formas)
            if (f.match(linhas[i]).hasMatch()) {
                r << QStringLiteral("%1: %2").arg(i + 1).arg(linhas[i].trimmed());
                break;
            }
    return r;
}

// The class names the rows give (processes, object-model classes,
// cancellers, the cancellation's service clients).
QSet<QString> classesDasLinhas()
{
    QSet<QString> r;
    for (const TnLinha& s : TnSistemasNfse::Tabela())
        for (const char* c : {s.ClasseGeracao, s.ClasseTransmissor, s.ProcessoSemEnvio, s.ClasseConsulta,
                              s.ClasseCancelador, s.ClienteCancelamento})
            if (c) r.insert(nome(c).toUpper());
    return r;
}

// The classes `fonte` defines (class or struct, an export macro allowed;
// not a declaration alone).
QSet<QString> classesDeclaradas(const QString& fonte)
{
    static const QRegularExpression declaracao(
        QStringLiteral("\\b(?:class|struct)\\s+(?:[A-Z_]+_EXPORT\\s+)?(\\w+)\\s*(?:final\\s*)?[:{]"));
    QSet<QString> r;
    for (auto it = declaracao.globalMatch(fonte); it.hasNext();) r.insert(it.next().captured(1).toUpper());
    return r;
}

// The places of `fonte` (comments and texts included) that name one of
// `classes` (in upper case), each as "line: name".
QStringList classesNomeadas(const QString& fonte, const QSet<QString>& classes)
{
    static const QRegularExpression palavra(QStringLiteral("\\b[A-Za-z_]\\w*"));
    QStringList r;
    const QStringList linhas = fonte.split(u'\n');
    for (qsizetype i = 0; i < linhas.size(); ++i)
        for (auto it = palavra.globalMatch(linhas[i]); it.hasNext();) {
            const QString p = it.next().captured();
            if (classes.contains(p.toUpper())) r << QStringLiteral("%1: %2").arg(i + 1).arg(p);
        }
    return r;
}

bool rotinaPropria(TnRotinaCancelamentoNfse r)
{
    return r != TnRotinaCancelamentoNfse::Cancelador && r != TnRotinaCancelamentoNfse::PelaGeracao;
}

} // namespace

TEST(TabelaSistemasNfse, UmaLinhaPorCodigoEmOrdemComNome)
{
    int anterior = 0;
    for (const TnLinha& s : TnSistemasNfse::Tabela()) {
        EXPECT_GT(s.Codigo, anterior) << "in code order, once each";
        EXPECT_LE(s.Codigo, 255);
        EXPECT_FALSE(QString::fromUtf8(s.Nome).trimmed().isEmpty()) << s.Codigo;
        EXPECT_EQ(TnSistemasNfse::Entrada(s.Codigo), &s);
        anterior = s.Codigo;
    }
    EXPECT_EQ(TnSistemasNfse::Tabela().size(), std::size(kSistemasEsperados));
    // A code without a row (none, or any the table does not list) has
    // nothing and every capability off.
    for (int codigo = 0; codigo <= 255; ++codigo) {
        if (!esperadoDe(codigo).isEmpty()) continue;
        const TnLinha& s = TnSistemasNfse::Sistema(codigo);
        EXPECT_EQ(TnSistemasNfse::Entrada(codigo), nullptr) << codigo;
        EXPECT_EQ(s.Geracao, TnTipoGeracaoNfse::Nenhuma) << codigo;
        EXPECT_EQ(s.RotinaCancelamento, TnRotinaCancelamentoNfse::Cancelador) << codigo;
        EXPECT_EQ(s.Cancelador, TnTipoCanceladorNfse::Nenhum) << codigo;
        EXPECT_FALSE(s.CertificadoDaPropriaCfg || s.SenhaWebService || s.CnaeDoServico || s.CancelaNotaComComplemento)
            << codigo;
    }
    EXPECT_FALSE(TnSistemasNfse::TemSistema(0));
    EXPECT_TRUE(TnSistemasNfse::TemSistema(9));
}

TEST(NfseFabricaTabela, ContagemECodigosSemNada)
{
    // Every value of the byte has what the specified table gives it; a
    // value the table does not list has no row at all.
    QStringList diferentes;
    for (int c = 0; c <= 255; ++c) {
        const TnEntradaSistemaNfse* e = TnNfseFactory::Entrada(c);
        QString tem;
        if (e) {
            if (e->Geracao != TnTipoGeracaoNfse::Nenhuma) tem += u'G';
            if (e->Consulta != TnTipoConsultaNfse::Nenhuma) tem += u'Q';
            if (e->Cancelador != TnTipoCanceladorNfse::Nenhum) tem += u'C';
        }
        const QString esperado = esperadoDe(c);
        if (tem != esperado || (esperado.isEmpty() && e))
            diferentes << QStringLiteral("%1: \"%2\"%3, expected \"%4\"")
                              .arg(c)
                              .arg(tem, e ? QStringLiteral(" (a row)") : QString(), esperado);
    }
    EXPECT_TRUE(diferentes.isEmpty()) << diferentes.join(u'\n').toStdString();
}

TEST(SistemasNFSe, CodigosComImplementacao)
{
    // The codes with a generation, a lot query or a canceller.
    QSet<int> esperados;
    for (const TnSistemaEsperado& e : kSistemasEsperados) esperados.insert(e.codigo);
    QSet<int> codigos;
    int anterior = 0;
    for (const TnSistemaNFSeInfo& s : SistemasNFSe()) {
        codigos.insert(s.Codigo);
        EXPECT_GT(s.Codigo, anterior) << "in code order, once each";
        anterior = s.Codigo;
    }
    EXPECT_EQ(codigos, esperados);
    const QStringList lista = NomesValoresSistemaNFSe();
    EXPECT_EQ(lista.first(), QStringLiteral("Nenhum=0"));
    EXPECT_EQ(lista.size(), esperados.size() + 1);
    EXPECT_TRUE(lista.contains(QStringLiteral("82 - Betha Versão 2=82")));
}

TEST(TabelaSistemasNfse, ClassesRegistradasOuSabidamenteAusentes)
{
    QStringList ausentes;
    for (const TnLinha& s : TnSistemasNfse::Tabela())
        for (const auto& [classe, registrada] : classesDa(s))
            if (!registrada && !ausentes.contains(classe)) ausentes << classe;
    QStringList naoPrevistas, jaRegistradas;
    for (const QString& c : ausentes)
        if (!kAindaAusentes.contains(c)) naoPrevistas << c;
    for (const QString& c : kAindaAusentes)
        if (!ausentes.contains(c)) jaRegistradas << c;
    EXPECT_TRUE(naoPrevistas.isEmpty()) << "not registered: " << naoPrevistas.join(u' ').toStdString();
    EXPECT_TRUE(jaRegistradas.isEmpty()) << "registered now, leave the list: " << jaRegistradas.join(u' ').toStdString();
    // The adapters that run the object-model classes.
    ASSERT_FALSE(TnNfseFactory::AdaptadorGeracao().isEmpty());
    ASSERT_FALSE(TnNfseFactory::AdaptadorConsulta().isEmpty());
    EXPECT_TRUE(nClasseRegistrada(TnNfseFactory::AdaptadorGeracao()));
    EXPECT_TRUE(nClasseRegistrada(TnNfseFactory::AdaptadorConsulta()));
    EXPECT_TRUE(TnClassesNfse::Registrado(TnClasseNfse::CanceladorAbrasf, QStringLiteral("TTarvoDPCancelarNfseObj")));
}

// The names a row gives beside its classes: the generator profile, the
// cancellation's service client and request, each known where it is looked
// up; a misspelt one would leave the system without them at run time.
TEST(TabelaSistemasNfse, PerfisClientesEPedidosNomeadosExistem)
{
    QStringList faltam;
    for (const TnLinha& s : TnSistemasNfse::Tabela()) {
        const auto falta = [&](const char* campo, const char* nome) {
            faltam << QStringLiteral("%1 %2 %3").arg(s.Codigo).arg(QLatin1String(campo), QLatin1String(nome));
        };
        if (s.PerfilGerador && !PerfilGeradorRps(s.PerfilGerador)) falta("PerfilGerador", s.PerfilGerador);
        if (s.ClienteCancelamento && !TnCancelamentoAbrasfNfse::Cliente(s.ClienteCancelamento))
            falta("ClienteCancelamento", s.ClienteCancelamento);
        const char* modelo = s.PedidoCancelamento.Modelo;
        if (modelo && !TnCancelamentoAbrasfNfse::Pedido(modelo)) falta("PedidoCancelamento.Modelo", modelo);
        // The schema of the lot is a file of the tree the XML library compiles.
        if (s.EsquemaLote) {
            try {
                TnValidadorXsd::Validar(QStringLiteral("<x/>"), TnValidadorXsd::Esquema(QString::fromLatin1(s.EsquemaLote)));
            } catch (const EnException&) {
                falta("EsquemaLote", s.EsquemaLote);
            }
        }
    }
    EXPECT_TRUE(faltam.isEmpty()) << faltam.join(u'\n').toStdString();
    EXPECT_EQ(TnCancelamentoAbrasfNfse::Cliente("TWsdlServicoInexistente"), nullptr);
    EXPECT_EQ(TnCancelamentoAbrasfNfse::Pedido(nullptr), nullptr);
    EXPECT_EQ(PerfilGeradorRps("Inexistente"), nullptr);
}

TEST(TabelaSistemasNfse, CapacidadesQueCombinam)
{
    using R = TnRotinaCancelamentoNfse;
    const TnPedidoCancelamentoNfse padrao{};
    struct Regra {
        const char* nome;
        std::function<bool(const TnLinha&)> vale;
    };
    const Regra regras[] = {
        {"the generation names the classes of its kind",
         [](const TnLinha& s) {
             switch (s.Geracao) {
             case TnTipoGeracaoNfse::Nenhuma: return !s.ClasseGeracao && !s.ClasseTransmissor && !s.ProcessoSemEnvio;
             case TnTipoGeracaoNfse::Par: return s.ClasseGeracao && s.ClasseTransmissor;
             case TnTipoGeracaoNfse::Processo:
             case TnTipoGeracaoNfse::SoGerador: return s.ClasseGeracao && !s.ClasseTransmissor && !s.ProcessoSemEnvio;
             }
             return false;
         }},
        {"a lot query and a canceller name their class",
         [](const TnLinha& s) {
             return (s.Consulta == TnTipoConsultaNfse::Nenhuma) == !s.ClasseConsulta
                    && (s.Cancelador == TnTipoCanceladorNfse::Nenhum) == !s.ClasseCancelador;
         }},
        {"the base lot-query process serves exactly the rows with a routine of it",
         [](const TnLinha& s) {
             const bool base = s.ClasseConsulta && QLatin1String(s.ClasseConsulta) == QLatin1String("TTarvoDPConsultarLoteRPS");
             return base == (s.RotinaConsultaLote != TnRotinaConsultaLote::Nenhuma);
         }},
        {"the consultant's answer options go with a consultant",
         [](const TnLinha& s) {
             return !(s.ConsultaSemLinksNfse || s.RespostaConsultaEmTexto) || s.Consulta == TnTipoConsultaNfse::Consultor;
         }},
        {"a lot query by return file is a process",
         [](const TnLinha& s) { return !s.ConsultaPorArquivoRetorno || s.Consulta == TnTipoConsultaNfse::Processo; }},
        {"a routine of the process's own leaves no factory canceller unused",
         [](const TnLinha& s) { return !rotinaPropria(s.RotinaCancelamento) || s.Cancelador == TnTipoCanceladorNfse::Nenhum; }},
        {"cancelling through the generation needs a generation",
         [](const TnLinha& s) { return s.RotinaCancelamento != R::PelaGeracao || s.Geracao != TnTipoGeracaoNfse::Nenhuma; }},
        {"a service client exactly for the routines that post through it",
         [](const TnLinha& s) {
             const R r = s.RotinaCancelamento;
             const bool posta = r == R::Abrasf || r == R::BethaVersao2 || r == R::AssessorPublico || r == R::SimplIss
                                || r == R::Softplan;
             return posta == (s.ClienteCancelamento != nullptr);
         }},
        {"the request of the ABRASF exchange only for that routine",
         [padrao](const TnLinha& s) {
             const TnPedidoCancelamentoNfse& p = s.PedidoCancelamento;
             const bool proprio = p.Modelo || p.SemCertificado
                                  || p.CertificadoNoCliente || p.InscricaoNoPedido
                                  || QLatin1String(p.Codigo) != QLatin1String(padrao.Codigo);
             return !proprio || s.RotinaCancelamento == R::Abrasf;
         }},
        {"a request version exactly for the client that takes one",
         [](const TnLinha& s) {
             return (s.PedidoCancelamento.Versao != 0)
                    == (s.ClienteCancelamento
                        && QLatin1String(s.ClienteCancelamento) == QLatin1String("TWsdlServicoCancelarPronimVersao2"));
         }},
        {"a generator profile only for a generation process",
         [](const TnLinha& s) { return !s.PerfilGerador || s.Geracao == TnTipoGeracaoNfse::Processo; }},
        {"one note with its complement is cancelled by a canceller or the generation",
         [](const TnLinha& s) {
             return !s.CancelaNotaComComplemento || s.RotinaCancelamento == R::PelaGeracao
                    || (s.RotinaCancelamento == R::Cancelador && s.Cancelador != TnTipoCanceladorNfse::Nenhum);
         }},
        {"a run without lot file does not announce one",
         [](const TnLinha& s) { return !s.SemArquivoDeLote || s.AvisoFimLote != TnAvisoFimLote::ArquivoGerado; }},
        {"the RPS row options go with the object-model generation",
         [](const TnLinha& s) {
             const bool objeto = s.Geracao == TnTipoGeracaoNfse::Par || s.Geracao == TnTipoGeracaoNfse::SoGerador;
             return objeto || !(s.OptanteSimplesPelaSituacao || s.OmiteInscricaoMunicipalZerada || s.ValoresDeTesteNaHomologacao);
         }},
        {"the invoice run asks for the \"activity|CNAE\" code only where the RPS reads it",
         [](const TnLinha& s) { return !s.ExigeCodigoMunicipalAtividadeCnae || s.CodigoMunicipalAtividadeCnae; }},
        {"a municipal code's \"|\" means one thing",
         [](const TnLinha& s) {
             const TnMunicipioNfse& t = s.CodigoMunicipalComTributacao;
             return !s.CodigoMunicipalAtividadeCnae || !(t.Todos || t.Uf);
         }},
        {"another Ginfes service only for the Ginfes systems",
         [](const TnLinha& s) {
             return s.ServicoGinfes == TnServicoGinfes::Padrao || s.RotinaConsultaLote == TnRotinaConsultaLote::GissOnline;
         }},
        {"a new configuration starts with lines \"name=<value>\"",
         [](const TnLinha& s) {
             if (!s.ModeloConfiguracoes) return true;
             for (const QString& l : QString::fromUtf8(s.ModeloConfiguracoes).split(QStringLiteral("\r\n"))) {
                 const qsizetype i = l.indexOf(u'=');
                 if (i <= 0 || !l.mid(i + 1).startsWith(u'<') || !l.endsWith(u'>')) return false;
             }
             return true;
         }},
    };
    for (const Regra& r : regras)
        for (const TnLinha& s : TnSistemasNfse::Tabela()) EXPECT_TRUE(r.vale(s)) << r.nome << ": code " << s.Codigo;
}

// What the check below looks for, and what it leaves alone.
TEST(TabelaSistemasNfse, LeitorDeCodigosDeSistema)
{
    const struct {
        const char* fonte;
        int achados;
    } casos[] = {
        {"{.Sistema = 25, .Raiz = \"X\"},", 1},
        {"TTarvoDPGerarArqRPSDigifred::TTarvoDPGerarArqRPSDigifred() : TTarvoGeradorAbrasf2(25) {}", 1},
        {"X::X() : TTarvoGeradorAbrasfConfiguravel( 126 ) {}", 1},
        {"const bool comUnidade = PegarSistemaNFSe() == 5;", 1},
        {"if (TnUtilNFSE::PegarSistemaNFSeEscritorio(codigoEscrit) != 160) return;", 1},
        {"if (160 == sistemaNFSe) return;", 1},
        {"static constexpr int SistemaNFSeCNAE = 82;", 1},
        {"constexpr int kSgSistemaNacional = 160;", 1},
        {"return SISTEMANFSE >= 100;", 1},
        // a code in a comment or a text, the row's capability, no code at all
        {"// PegarSistemaNFSe() == 5 in a comment\n/* .Sistema = 3 */", 0},
        {"Executar(\"update ESCRITORIO set SISTEMANFSE = 25\");", 0},
        {"const bool u = TnSistemasNfse::Sistema(PegarSistemaNFSe()).UnidadeNosItensIpm;", 0},
        {"int FSistemaNFSe = 0;\nTTarvoGeradorAbrasf2() = default;\nif (!TnSistemasNfse::TemSistema(s)) return;", 0},
        {"for (int i = 0; i < sistemas.size(); ++i) {}", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(codigosDeSistema(QString::fromUtf8(c.fonte)).size(), c.achados) << c.fonte;
}

// No NFS-e system code is written outside the system table: the sources of
// the libraries and the program (their tests apart, which pick systems by
// code) reach a system's differences through its row only.
TEST(TabelaSistemasNfse, NenhumCodigoDeSistemaForaDaTabela)
{
    const QDir raiz(QStringLiteral(TARVO_DADOS_TESTE_TARVOPK "/../../.."));
    const QString tabela = QStringLiteral("TarvoPk/nfse/TarvoSistemasNfse_U.cpp");
    ASSERT_TRUE(QFile::exists(raiz.filePath(tabela))) << raiz.absolutePath().toStdString();
    QStringList achados;
    int fontes = 0;
    for (const char* pasta : {"framework", "suite", "TarvoPkPb", "TarvoPk", "nDovraPkPb", "nDovraPk", "TarvoPkDevExpress", "Tarvo"}) {
        QDirIterator it(raiz.filePath(QString::fromLatin1(pasta)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString caminho = raiz.relativeFilePath(it.next());
            if (caminho == tabela || caminho.split(u'/').contains(QStringLiteral("tests"))) continue;
            QFile f(raiz.filePath(caminho));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
            ++fontes;
            for (const QString& a : codigosDeSistema(QString::fromUtf8(f.readAll()))) achados << caminho + u':' + a;
        }
    }
    EXPECT_GT(fontes, 100) << "the sources were not found";
    EXPECT_TRUE(achados.isEmpty()) << "NFS-e system codes outside the table (give the row a capability):\n"
                                   << achados.join(u'\n').toStdString();
}

// What the check below looks for, and what it leaves alone.
TEST(TabelaSistemasNfse, LeitorDeClassesNomeadas)
{
    const QSet<QString> classes{QStringLiteral("TTARVODPGERARARQRPSBETHA"), QStringLiteral("TNGERADORLOTEMEMORY")};
    const struct {
        const char* fonte;
        int achados;
    } casos[] = {
        {"{.Codigo = 2, .ClasseGeracao = \"TTarvoDPGerarArqRPSBetha\"},", 1},
        {"// e.g. TnGeradorLoteMemory, any letter case: ttarvodpgerararqrpsbetha", 2},
        {"class TnGeradorLoteMemory : public TnGeradorLote {};", 1},
        {"TTarvoDPGerarArqRPSBethaVersao2 x; TnGeradorLote* g; \"TnGeradorLoteMemoryX\"", 0},
    };
    for (const auto& c : casos) EXPECT_EQ(classesNomeadas(QString::fromUtf8(c.fonte), classes).size(), c.achados) << c.fonte;
    EXPECT_EQ(classesDeclaradas(QStringLiteral("class NSUITE_EXPORT TnA : public B {}; struct TnB {}; class TnC final {}; class TnD;")),
              (QSet<QString>{QStringLiteral("TNA"), QStringLiteral("TNB"), QStringLiteral("TNC")}));
}

// The suite sits below the plug-ins: no source of it (its tests included)
// names a class of a plug-in that the system rows name. The rows live in the
// library of their classes and are registered when it loads; a class of the
// suite a row names (an ABRASF canceller, a service client) is the suite's
// own.
TEST(TabelaSistemasNfse, SuiteNaoNomeiaClassesDosPlugIns)
{
    const QDir suite(QStringLiteral(TARVO_DADOS_TESTE_TARVOPK "/../../../suite"));
    QMap<QString, QString> fontes;
    QDirIterator it(suite.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        fontes.insert(suite.relativeFilePath(caminho), QString::fromUtf8(f.readAll()));
    }
    ASSERT_GT(fontes.size(), 100) << "the sources were not found: " << suite.absolutePath().toStdString();
    QSet<QString> daSuite;
    for (const QString& f : fontes) daSuite.unite(classesDeclaradas(f));
    const QSet<QString> dosPlugIns = (classesDasLinhas() << TnNfseFactory::AdaptadorGeracao().toUpper() << TnNfseFactory::AdaptadorConsulta().toUpper())
                                         .subtract(daSuite);
    EXPECT_GT(dosPlugIns.size(), 100);
    QStringList achados;
    for (auto f = fontes.cbegin(); f != fontes.cend(); ++f)
        for (const QString& a : classesNomeadas(f.value(), dosPlugIns)) achados << QStringLiteral("suite/") + f.key() + u':' + a;
    EXPECT_TRUE(achados.isEmpty()) << "classes of the plug-ins named in the suite (the rows and their classes live in "
                                      "the plug-in that holds them):\n"
                                   << achados.join(u'\n').toStdString();
}

// Every schema family the table's rows name holds a text to each facet it
// gives (pattern, enumeration, length, digits), as the published schema
// states it: one value per facet kind keeps it, another breaks it, and the
// problem the generator reports names the field and the rule. A family a
// row names and the table below does not list fails.
TEST(TabelaSistemasNfse, CadaFacetaDoEsquemaRecusadaPeloNomeECampo)
{
    struct TnCasoFaceta {
        const char* campo;
        const char* pai;
        const char* bom;
        QString ruim;
        TnFacetaXsd faceta;
        const char* palavras;  // what the problem says of the rule
    };
    const QString longo2000 = QString(2001, u'x');
    const std::map<QString, std::vector<TnCasoFaceta>> casos = {
        {QStringLiteral("nfse/ABRASF/1.00/nfse.xsd"),
         {{"Status", "InfRps", "1", QStringLiteral("3"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"ValorLiquidoNfse", "Valores", "0.00", QStringLiteral("-0.01"), TnFacetaXsd::MinimoInclusivo,
           "(-0.01) é menor que o mínimo permitido (0)"},
          {"Discriminacao", "Servico", "Serviços", longo2000, TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 2000"},
          {"Aliquota", "Valores", "0.05", QStringLiteral("12.3456"), TnFacetaXsd::Digitos, "mais dígitos que os 5"}}},
        {QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd"),
         {{"Status", "", "1", QStringLiteral("3"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"Discriminacao", "", "Serviços", longo2000, TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 2000"},
          {"Aliquota", "", "5.00", QStringLiteral("5.00001"), TnFacetaXsd::Decimais, "mais casas decimais que as 4"}}},
        {QStringLiteral("nfse/ABRASF/2.02/nfse_v202.xsd"),
         {{"Status", "", "2", QStringLiteral("0"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"Discriminacao", "", "Serviços", longo2000, TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 2000"},
          {"Aliquota", "", "5.00", QStringLiteral("5.00001"), TnFacetaXsd::Decimais, "mais casas decimais que as 4"}}},
        {QStringLiteral("nfse/ABase/2.01/nfse.xsd"),
         {{"Status", "", "1", QStringLiteral("12"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"Discriminacao", "", "Serviços", longo2000, TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 2000"}}},
        {QStringLiteral("nfse/Coplan/2.01/nfse.xsd"),
         {{"Status", "", "1", QStringLiteral("9"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"Discriminacao", "", "Serviços", longo2000, TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 2000"}}},
        {QStringLiteral("nfse/DBSeller/1.00/nfse.xsd"),
         {{"Status", "InfRps", "1", QStringLiteral("3"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"Discriminacao", "Servico", "Serviços", longo2000, TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 2000"}}},
        {QStringLiteral("nfse/FissLex/1.00/nfse.xsd"),
         {{"Status", "InfRps", "1", QStringLiteral("3"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"Discriminacao", "Servico", "Serviços", longo2000, TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 2000"}}},
        {QStringLiteral("nfse/SimplISS/1.00/nfse_3.xsd"),
         {{"Status", "", "1", QStringLiteral("3"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"Discriminacao", "", "Serviços", longo2000, TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 2000"}}},
        {QStringLiteral("nfse/Betha/2.02/nfse_v202.xsd"),
         {{"Status", "", "1", QStringLiteral("3"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"Discriminacao", "", "Serviços", longo2000, TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 2000"},
          {"Aliquota", "", "5.00", QStringLiteral("5.00001"), TnFacetaXsd::Decimais, "mais casas decimais que as 4"}}},
        {QStringLiteral("nfse/ISSGoiania/2.00/nfse_gyn_v02.xsd"),
         {{"Status", "", "1", QStringLiteral("3"), TnFacetaXsd::Padrao, "não está no formato aceito"}}},
        {QStringLiteral("nfse/Ginfes/1.00/servico_enviar_lote_rps_envio_v03.xsd"),
         {{"Status", "InfRps", "1", QStringLiteral("3"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"ValorLiquidoNfse", "Valores", "938.50", QStringLiteral("-410.00"), TnFacetaXsd::MinimoInclusivo,
           "(-410.00) é menor que o mínimo permitido (0)"},
          {"Discriminacao", "Servico", "Serviços", longo2000, TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 2000"}}},
        {QStringLiteral("nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd"),
         {{"Status", "InfRps", "1", QStringLiteral("3"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"Discriminacao", "Servico", "Serviços", longo2000, TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 2000"},
          {"Aliquota", "Valores", "0.05", QStringLiteral("12.3456"), TnFacetaXsd::Digitos, "mais dígitos que os 5"}}},
        {QStringLiteral("nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd"),
         {{"TipoRPS", "", "RPS", QStringLiteral("NFS"), TnFacetaXsd::Enumeracao, "não é um dos aceitos pela prefeitura (RPS)"},
          {"SituacaoRPS", "", "N", QStringLiteral("X"), TnFacetaXsd::Enumeracao, "não é um dos aceitos pela prefeitura (N, C)"},
          {"CPFCNPJTomador", "", "12345678909", QStringLiteral("1234567890"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"InscricaoMunicipalPrestador", "", "123456", QStringLiteral("12345"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"DiscriminacaoServico", "", "Serviços", QString(251, u'x'), TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 250"},
          {"AliquotaPIS", "", "0.65", QStringLiteral("12345.67"), TnFacetaXsd::Digitos, "mais dígitos que os 6"}}},
        {QStringLiteral("nfse/Equiplano/1.00/esRecepcionarLoteRpsEnvio_v01.xsd"),
         {{"nrCnpj", "", "12345678000199", QStringLiteral("12.345.678/0001-99"), TnFacetaXsd::Padrao, "não está no formato aceito"},
          {"dsDiscriminacaoServico", "", "Serviços", QString(1025, u'x'), TnFacetaXsd::TamanhoMaximo, "excede o tamanho máximo de 1024"},
          {"vlAliquotaPis", "", "0.65", QStringLiteral("123456"), TnFacetaXsd::Padrao, "não está no formato aceito"}}},
    };
    QSet<QString> nomeados;
    for (const TnLinha& s : TnSistemasNfse::Tabela())
        if (s.EsquemaLote) nomeados.insert(QString::fromLatin1(s.EsquemaLote));
    for (const QString& esquema : nomeados) {
        SCOPED_TRACE(esquema.toStdString());
        const auto c = casos.find(esquema);
        if (c == casos.end()) {
            ADD_FAILURE() << "a schema a row names without its facets' cases";
            continue;
        }
        for (const TnCasoFaceta& k : c->second) {
            SCOPED_TRACE(k.campo);
            const TnLimiteTextoXsd regra = TnValidadorXsd::LimiteTexto(TnValidadorXsd::Esquema(esquema), QString::fromLatin1(k.campo),
                                                                      QString::fromLatin1(k.pai));
            EXPECT_FALSE(regra.Violacao(QString::fromUtf8(k.bom))) << k.bom;
            const TnViolacaoXsd v = regra.Violacao(k.ruim);
            EXPECT_EQ(v.Faceta, k.faceta) << k.ruim.left(40).toStdString();
            const QString problema = TTarvoGerarArqRPS::ProblemaNoEsquema(QString::fromLatin1(k.campo), k.ruim, regra, v);
            EXPECT_TRUE(problema.contains(QStringLiteral("campo '%1'").arg(QLatin1String(k.campo)))) << problema.toStdString();
            EXPECT_TRUE(problema.contains(QString::fromUtf8(k.palavras))) << problema.toStdString();
        }
    }
}
