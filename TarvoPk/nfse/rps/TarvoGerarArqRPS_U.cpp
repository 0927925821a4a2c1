#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/TarvoTextosNfse_U.h"
#include <QScopeGuard>
#include <QXmlStreamReader>
#include "billing/TarvoDatasLinha_U.h"
#include "campos/CFGESCRITORIO.h"
#include "campos/EXCECAOISS.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nLinhasConsulta.h"
#include "data/nSQLDataSet.h"
#include "cadastros/nDocumentoFederal.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "nfse/nCertificadoNFSe.h"
#include "nfse/nUtilNFSE.h"
#include "registration/nFormResource.h"
#include "xml/nAssinador.h"
#include "xml/nValidadorXsd.h"
#include <QRegularExpression>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <limits>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <QVarLengthArray>

N_REGISTRAR_CLASSE(TTarvoGerarArqRPS);

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Amounts and rates as they are stored (a binary floating-point value of
// SQLite through its shortest text); null counts as 0.
Decimal numero(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return Decimal();
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return Decimal();
    return Decimal::fromVariant(v, 6);
}

// As FormatarValor(v, "###,##0.00") writes it.
QString dinheiroBR(const Decimal& v) { return v.toStringBR(2); }

// A text built in room on the stack (a discrimination's lines), made a
// QString once.
class TnTextoMontado {
public:
    void append(const QChar* p, qsizetype n) { m_c.append(reinterpret_cast<const char16_t*>(p), n); }
    void append(QStringView s) { m_c.append(s.utf16(), s.size()); }
    TnTextoMontado& operator+=(QStringView s)
    {
        append(s);
        return *this;
    }
    TnTextoMontado& operator+=(QChar c)
    {
        m_c.append(c.unicode());
        return *this;
    }
    QStringView Vista() const { return QStringView(m_c.constData(), m_c.size()); }
    void Truncar(qsizetype n) { m_c.resize(n); }

private:
    QVarLengthArray<char16_t, 1024> m_c;
};

// The same text appended to `r`: an amount of 64 bits above or at zero by
// its digits (cents rounded half away from zero), the others as above.
template <class T>
void acrescentarDinheiroBR(T& r, const Decimal& v)
{
    if (v.sign() < 0 || v.mantissaHi() != 0) {
        r += dinheiroBR(v);
        return;
    }
    static_assert(Decimal::Scale == 10);
    constexpr quint64 kPorCentavo = 100000000;
    quint64 centavos = v.mantissaLo() / kPorCentavo;
    if (2 * (v.mantissaLo() % kPorCentavo) >= kPorCentavo) ++centavos;
    char16_t d[32];
    char16_t* const fim = d + 32;
    char16_t* i = fim;
    *--i = char16_t(u'0' + centavos % 10);
    *--i = char16_t(u'0' + centavos / 10 % 10);
    *--i = u',';
    quint64 inteiro = centavos / 100;
    for (int k = 0;; ++k) {
        if (k > 0 && k % 3 == 0) *--i = u'.';
        *--i = char16_t(u'0' + inteiro % 10);
        inteiro /= 10;
        if (inteiro == 0) break;
    }
    r.append(reinterpret_cast<const QChar*>(i), fim - i);
}

// The decimal text of `n` appended to `r`, as QString::number writes it.
template <class T>
void acrescentarInteiro(T& r, int n)
{
    char16_t d[12];
    char16_t* const fim = d + 12;
    char16_t* i = fim;
    quint32 u = n < 0 ? 0u - quint32(n) : quint32(n);
    do {
        *--i = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u);
    if (n < 0) *--i = u'-';
    r.append(reinterpret_cast<const QChar*>(i), fim - i);
}

// Control characters other than line breaks and tabs (a NUL among them)
// made blanks in a text that goes into a document: its words stay apart.
QString LimparString(const QString& s)
{
    const auto guarda = [](QChar c) { return c.unicode() >= 0x20 || c == u'\r' || c == u'\n' || c == u'\t'; };
    // Most texts have nothing to change: they are kept as they are.
    if (!s.isEmpty() && std::all_of(s.cbegin(), s.cend(), guarda)) return s;
    QString r = s;
    for (QChar& c : r)
        if (!guarda(c)) c = u' ';
    return r;
}

QString cortar(const QString& s, int tam) { return TarvoTextosNfse::CortarCaracteres(s, tam); }

} // namespace

// ==== stand-in of the NFS-e COM component

QString nZelborNFSE_Interface::EscolherCertificado()
{
    try {
        return nCertificadoNFSe::PegarCertificado(nCertificadoNFSe::EscritorioSelecionado());
    } catch (const EnException&) {
        return QString();
    }
}

void nZelborNFSE_Interface::Executar()
{
    if (Propriedade(QStringLiteral("Provedor")) == QLatin1String("DSFNET")) {
        if (Propriedade(QStringLiteral("Operacao")) == QLatin1String("Cancelamento")) {
            m_retorno = CancelarNFSeDSFComponente(*this);
            return;
        }
        if (Propriedade(QStringLiteral("Operacao")) == QLatin1String("Envio")) {
            m_retorno = EnviarLoteDSFComponente(*this);
            return;
        }
    }
    throw EnException(QStringLiteral("O componente NFS-e externo não existe nesta instalação: a operação \"%1\" "
                                     "não pode ser executada por ele.")
                          .arg(Propriedade(QStringLiteral("Operacao"))));
}

QString nZelborNFSE_Interface::AssinarXmlRps(const QString& AXml, const QString& APrefixoId, const QString& ACertificado,
                                             const QString& AUri, const QString& ATagPai, const QString& ATag,
                                             const QString& AAtributoId, int AOpcao)
{
    (void)APrefixoId, (void)AUri, (void)AOpcao;
    const QString alvo = QStringLiteral("XPath:(//*[local-name()='%1'][not(*[local-name()='Signature'])]"
                                        "/*[local-name()='%2'][@%3])[1]")
                             .arg(ATagPai, ATag, AAtributoId);
    return nAssinador::AssinarXml2(AXml, alvo, ACertificado);
}

QString nZelborNFSE_Interface::AssinarXmlLote(const QString& AXml, const QString& ATag, const QString& ACertificado,
                                              const QString& AUri, int AOpcao)
{
    (void)AUri, (void)AOpcao;
    const QString minusculas = ATag.toLower();
    const QString alvo = QStringLiteral("XPath:(//*[translate(local-name(),'ABCDEFGHIJKLMNOPQRSTUVWXYZ',"
                                        "'abcdefghijklmnopqrstuvwxyz')='%1'])[1]")
                             .arg(minusculas);
    return nAssinador::AssinarXml2(AXml, alvo, ACertificado);
}

std::shared_ptr<nZelborNFSE_Interface> CriarComponenteNFSeCOM() { return std::make_shared<nZelborNFSE_Interface>(); }

// ==== the rows of the invoice and complement cursors, a block at a time

namespace {
// What a run makes of a statement before it reads the rows (the dataset of
// its fields, opened over the first rows and emptied, and the readers over
// those fields), kept for the next runs of the same text on this thread
// while the connection is the same open and what was read of its catalog
// has not changed: the provider keeps the description of the columns the
// fields come from under the same condition, so a dataset opened again
// would have the same fields. `T` is made empty for a text not kept yet or
// kept under another open or catalog; whoever holds it keeps it alive when
// it is replaced.
template <class T>
std::shared_ptr<T> guardadoDaConexao(const QString& texto)
{
    struct Entrada {
        quint64 Abertura = 0, Geracao = 0;
        std::shared_ptr<T> Guardado;
    };
    thread_local std::unordered_map<QString, Entrada> guardados;
    // A text built once is found by where its characters are (the key of
    // `guardados` holds them, so no other text is found there).
    thread_local std::unordered_map<const QChar*, std::pair<qsizetype, Entrada*>> porDados;
    auto& con = nDMConexao();
    const auto p = porDados.find(texto.constData());
    Entrada* achada = p != porDados.end() && p->second.first == texto.size() ? p->second.second : nullptr;
    if (!achada) {
        const auto it = guardados.try_emplace(texto).first;
        porDados[it->first.constData()] = {it->first.size(), &it->second};
        achada = &it->second;
    }
    Entrada& e = *achada;
    if (!e.Guardado || e.Abertura != con.Abertura() || e.Geracao != con.GeracaoCatalogo()) {
        e.Guardado = std::make_shared<T>();
        e.Abertura = con.Abertura();
        e.Geracao = con.GeracaoCatalogo();
        // A schema change on this connection drops what was made.
        con.CatalogoUsado();
    }
    return e.Guardado;
}
} // namespace

// The typed rows of a cursor whose dataset holds only the keys of its rows
// (series and number, in the statement's order): the rows of a block of
// keys around the one asked for, read by one statement over the block's
// numbers and put in the numbers' order here (the statement has no ORDER
// BY: an engine would sort the joined rows of each block, SQLite walking
// the office's one-row tables first). The first block is read into a
// dataset, whose fields (their types taken from the first row, as a cursor
// over the whole range would take them) convert the values of the next
// blocks, read forward-only by column position (found once per statement)
// with the statement kept prepared. The next blocks may run a statement of fewer columns
// (`sqlSeguintes`, the same rows): the columns it lacks keep the values of
// the first block's first row.
template <class Linha>
class TnBlocosRps {
public:
    using LerDataSet = QList<Linha> (*)(TnClientDataSet&);
    // `sql` ends with the block's numbers, "BETWEEN ? AND ?" after `valores`.
    TnBlocosRps(QString sql, QVariantList valores, LerDataSet lerDataSet, QString sqlSeguintes = {})
        : m_sql(std::move(sql)), m_sqlSeguintes(std::move(sqlSeguintes)), m_valores(std::move(valores)),
          m_lerDataSet(lerDataSet)
    {
    }
    ~TnBlocosRps() = default;
    TnBlocosRps(const TnBlocosRps&) = delete;
    TnBlocosRps& operator=(const TnBlocosRps&) = delete;

    // The row at `indice` (from 0) of the keys in `chaves`, whose column
    // `colunaNumero` holds the number; an empty row outside them.
    const Linha& Em(const TnClientDataSet& chaves, int colunaNumero, int indice)
    {
        static const Linha vazia{};
        if (indice < 0 || indice >= chaves.RecordCount()) return vazia;
        if (indice < m_inicio || indice >= m_inicio + int(m_linhas.size())) ler(chaves, colunaNumero, indice);
        const int i = indice - m_inicio;
        return i >= 0 && i < int(m_linhas.size()) ? m_linhas.at(i) : vazia;
    }

private:
    // A block's rows (an invoice's is some kilobytes with its texts) stay in
    // the processor's cache while its invoices are written: larger blocks
    // ran slower for the misses, though with fewer statements.
    static constexpr int kLinhasPorBloco = 64;

    void ler(const TnClientDataSet& chaves, int colunaNumero, int indice)
    {
        const auto numero = [&](int linha) { return VarToIntDef(chaves.ValorNaLinha(linha, colunaNumero), 0); };
        const int total = chaves.RecordCount();
        // A block starts and ends where the number changes: the rows of one
        // number (joins that repeat an invoice) come in one read.
        int inicio = indice;
        while (inicio > 0 && numero(inicio - 1) == numero(inicio)) --inicio;
        int fim = std::min(inicio + kLinhasPorBloco, total);
        while (fim < total && numero(fim) == numero(fim - 1)) ++fim;
        QVariantList valores = m_valores;
        valores << numero(inicio) << numero(fim - 1);
        m_linhas.clear();
        if (!m_modelo) {
            m_modelo = guardadoDaConexao<Modelo>(m_sql);
            // The readers kept are of the same two statements.
            if (m_modelo->Campos && m_modelo->Seguintes != m_sqlSeguintes) m_modelo = std::make_shared<Modelo>();
            m_modelo->Seguintes = m_sqlSeguintes;
            // The rows of the first number only: the fields take their types
            // from the first row either way.
            QVariantList primeiro = m_valores;
            primeiro << numero(inicio) << numero(inicio);
            if (!m_modelo->Campos) {
                std::unique_ptr<TnClientDataSet> ds(nDMSQLDataSet().ExecutarSQL(m_sql, primeiro));
                m_linhas = m_lerDataSet(*ds);
                ds->nCarregar({});
                m_modelo->Campos = std::move(ds);
            } else {
                TnLeituraGuardada leitura(nDMConexao(), m_sql, primeiro);
                leitor(0).Ler(leitura, nullptr, m_linhas);
            }
            if (!m_sqlSeguintes.isEmpty() && !m_linhas.isEmpty()) m_base = std::make_unique<Linha>(m_linhas.first());
        }
        if (m_linhas.isEmpty() || numero(fim - 1) != numero(inicio)) {
            const bool menor = m_base != nullptr;
            TnLeituraGuardada leitura(nDMConexao(), menor ? m_sqlSeguintes : m_sql, valores);
            // The block's room is kept for the next block.
            m_linhas.clear();
            m_linhas.reserve(fim - inicio);
            leitor(menor ? 1 : 0).Ler(leitura, menor ? m_base.get() : nullptr, m_linhas);
            // In the numbers' order, the rows of one number as they came.
            const auto antes = [](const Linha& a, const Linha& b) { return a.Numero.Valor < b.Numero.Valor; };
            if (!std::is_sorted(m_linhas.cbegin(), m_linhas.cend(), antes))
                std::stable_sort(m_linhas.begin(), m_linhas.end(), antes);
        }
        m_inicio = inicio;
    }

    // The dataset of the fields that convert the values and the readers of
    // the two statements (`m_sql`, `m_sqlSeguintes`) over them.
    struct Modelo {
        std::unique_ptr<TnClientDataSet> Campos; // before the readers, which refer to it
        std::unique_ptr<TnLeitorLinhasRps<Linha>> Leitores[2];
        QString Seguintes;
    };
    TnLeitorLinhasRps<Linha>& leitor(int i)
    {
        auto& l = m_modelo->Leitores[i];
        if (!l) l = std::make_unique<TnLeitorLinhasRps<Linha>>(*m_modelo->Campos);
        return *l;
    }

    QString m_sql, m_sqlSeguintes;
    QVariantList m_valores;
    LerDataSet m_lerDataSet;
    std::shared_ptr<Modelo> m_modelo;
    std::unique_ptr<Linha> m_base;
    QList<Linha> m_linhas;
    int m_inicio = 0;
};

// ==== the process

TTarvoGerarArqRPS::TTarvoGerarArqRPS()
{
    Esperar = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
}

TTarvoGerarArqRPS::~TTarvoGerarArqRPS()
{
    DestruirCursores();
}

QString TTarvoGerarArqRPS::CaminhoRecurso() const
{
    const QString proprio = TnDMPowerParam::CaminhoRecurso();
    if (QFile::exists(proprio)) return proprio;
    return nCaminhoFormResource(QStringLiteral("TTarvoGerarArqRPS"));
}

namespace {

struct DefCampo {
    const char* Nome;
    TnFieldType Tipo;
    int Tamanho;
};

const DefCampo kCamposCdsRps[] = {
    {"NumeroLote", TnFieldType::Integer, 0},
    {"IdentificacaoRpsNumero", TnFieldType::Integer, 0},
    {"IdentificacaoRpsSerie", TnFieldType::String, 20},
    {"IdentificacaoRpsTipo", TnFieldType::String, 20},
    {"DataEmissao", TnFieldType::DateTime, 0},
    {"NaturezaOperacao", TnFieldType::String, 20},
    {"RegimeEspecialTributacao", TnFieldType::String, 20},
    {"OptanteSimplesNacional", TnFieldType::Boolean, 0},
    {"IncentivadorCultural", TnFieldType::Boolean, 0},
    {"Status", TnFieldType::Boolean, 0},
    {"ServicoValorServicos", TnFieldType::Decimal, 0},
    {"ServicoValorPis", TnFieldType::Decimal, 0},
    {"ServicoValorCofins", TnFieldType::Decimal, 0},
    {"ServicoValorInss", TnFieldType::Decimal, 0},
    {"ServicoValorIr", TnFieldType::Decimal, 0},
    {"ServicoValorCsll", TnFieldType::Decimal, 0},
    {"ServicoIssRetido", TnFieldType::Boolean, 0},
    {"ServicoValorIss", TnFieldType::Decimal, 0},
    {"ServicoValorIssRetido", TnFieldType::Decimal, 0},
    {"ServicoBaseCalculo", TnFieldType::Decimal, 0},
    {"ServicoAliquota", TnFieldType::Decimal, 0},
    {"ServicoAliqPis", TnFieldType::Decimal, 0},
    {"ServicoAliqCofins", TnFieldType::Decimal, 0},
    {"ServicoAliqCsll", TnFieldType::Decimal, 0},
    {"ServicoAliqInss", TnFieldType::Decimal, 0},
    {"ServicoAliqIR", TnFieldType::Decimal, 0},
    {"ServicoValorLiquidoNfse", TnFieldType::Decimal, 0},
    {"ServicoItemListaServico", TnFieldType::String, 20},
    {"ServicoCodigoCnae", TnFieldType::String, 100},
    {"ServicoDiscriminacao", TnFieldType::String, 1000},
    {"ServicoCodigoMunicipio", TnFieldType::Integer, 0},
    {"PrestadorCnpj", TnFieldType::String, 20},
    {"PrestadorInscricaoMunicipal", TnFieldType::String, 50},
    {"PrestadorInscricaoEstadual", TnFieldType::String, 50},
    {"PrestadorCodigoRAIS", TnFieldType::String, 20},
    {"PrestadorCEP", TnFieldType::String, 20},
    {"PrestadorCodigoMunicipio", TnFieldType::Integer, 0},
    {"PrestadorUF", TnFieldType::String, 20},
    {"TomadorInscrFederalTipo", TnFieldType::Integer, 0},
    {"TomadorInscrFederal", TnFieldType::String, 25},
    {"TomadorRazaoSocial", TnFieldType::String, 500},
    {"TomadorEndereco", TnFieldType::String, 500},
    {"TomadorEnderecoNumero", TnFieldType::String, 20},
    {"TomadorEnderecoComplemento", TnFieldType::String, 500},
    {"TomadorEnderecoBairro", TnFieldType::String, 500},
    {"TomadorEnderecoCodigoMunicipio", TnFieldType::String, 50},
    {"TomadorEnderecoUf", TnFieldType::String, 20},
    {"TomadorEnderecoCep", TnFieldType::String, 50},
    {"TomadorContatoTelefone", TnFieldType::String, 100},
    {"TomadorEmail", TnFieldType::String, 500},
    {"IxCurEscritorio", TnFieldType::Integer, 0},
    {"IxCurComplemento", TnFieldType::Integer, 0},
    {"ServicoCodigoTributacaoMunicipio", TnFieldType::String, 100},
    {"ServicoCodigoTributacaoNacional", TnFieldType::String, 100},
    {"CodigoMunicRaisLocalTrib", TnFieldType::String, 20},
    {"NumeroProcesso", TnFieldType::String, 200},
    {"SerieRPSSubstituido", TnFieldType::String, 20},
    {"TipoRPSSubstituido", TnFieldType::String, 20},
    {"NumeroRPSSubstituido", TnFieldType::String, 20},
    {"TemRPSSubstituido", TnFieldType::Boolean, 0},
    {"TomadorEnderecoNomeMunic", TnFieldType::String, 200},
    {"TomadorNomeFantasia", TnFieldType::String, 200},
    {"TomadorInscricaoMunicipal", TnFieldType::String, 50},
    {"TomadorInscricaoEstadual", TnFieldType::String, 50},
    {"TomadorContatoDDD", TnFieldType::String, 20},
    {"ServicoUF", TnFieldType::String, 2},
    {"ServicoCodigoPais", TnFieldType::Integer, 0},
    {"TomadorEnderecoPais", TnFieldType::Integer, 0},
    {"CodigoCliente", TnFieldType::Integer, 0},
    {"SituacaoTributaria", TnFieldType::String, 20},
    {"ServicoValorIncondicional", TnFieldType::Decimal, 0},
    {"UnidadeCodigo", TnFieldType::String, 4},
    {"ServicoBaseISSRetido", TnFieldType::Decimal, 0},
    {"ServicoBaseCSLL", TnFieldType::Decimal, 0},
    {"ServicoBaseCOFINS", TnFieldType::Decimal, 0},
    {"ServicoBasePIS", TnFieldType::Decimal, 0},
    {"ServicoBaseINSS", TnFieldType::Decimal, 0},
    {"ServicoBaseIRRF", TnFieldType::String, 20},
    {"ServicoBaseISS", TnFieldType::Decimal, 0},
    {"TomadorEnderecoTipoLogradouro", TnFieldType::String, 60},
    {"TomadorEnderecoLogradouro", TnFieldType::String, 100},
    {"ServicoBaseCalculoImpostos", TnFieldType::Decimal, 0},
    {"TomadorEnderecoNomePais", TnFieldType::String, 100},
    {"ServicoValorBruto", TnFieldType::Decimal, 0},
    {"ServicoVISTAPRAZO", TnFieldType::Integer, 0},
    {"PrestadorEnderecoBairro", TnFieldType::String, 500},
    {"PrestadorEnderecoNomeMunic", TnFieldType::String, 200},
    {"PrestadorEnderecoComplemento", TnFieldType::String, 500},
    {"PrestadorEnderecoLogradouro", TnFieldType::String, 100},
    {"PrestadorEnderecoNumero", TnFieldType::String, 20},
    {"PrestadorEnderecoTipoLogradouro", TnFieldType::String, 20},
    {"PrestadorNumeroFone", TnFieldType::String, 10},
    {"PrestadorDDDFone", TnFieldType::String, 5},
    {"PrestadorEmail", TnFieldType::String, 100},
    {"NaturezaTributacao", TnFieldType::Smallint, 0},
    {"DataVencimento", TnFieldType::DateTime, 0},
    {"ValorTotalTributacaoEstadual", TnFieldType::Decimal, 0},
    {"ValorTotalTributacaoFederal", TnFieldType::Decimal, 0},
    {"ValorTotalTributacaoMunicipal", TnFieldType::Decimal, 0},
    {"SituacaoPeranteSimplesNacional", TnFieldType::Integer, 0},
    {"ServicoARTContrucaoCivil", TnFieldType::String, 20},
    {"ServicoCodigoObraContrucaoCivil", TnFieldType::String, 20},
    {"RegimeApuracaoTributaria", TnFieldType::Smallint, 0},
    {"TipoValorServico", TnFieldType::Smallint, 0},
    {"ServicoValorServicosUnitarios", TnFieldType::Decimal, 0},
    {"QuantidadeItemNF", TnFieldType::Integer, 0},
    {"ResponsavelRetencaoISS", TnFieldType::Smallint, 0},
    {"TipoTributacaoISSRetido", TnFieldType::Smallint, 0},
};

const DefCampo kCamposItensNota[] = {
    {"NumeroNs", TnFieldType::Integer, 0},
    {"SerieNS", TnFieldType::String, 20},
    {"Quantidade", TnFieldType::Decimal, 0},
    {"Descricao", TnFieldType::String, 1000},
    {"ValorUnitario", TnFieldType::Decimal, 0},
    {"ItemListaServico", TnFieldType::String, 20},
    {"ValorInss", TnFieldType::Decimal, 0},
    {"AliqIss", TnFieldType::Decimal, 0},
    {"ValorISs", TnFieldType::Decimal, 0},
    {"AliqIssRetido", TnFieldType::Decimal, 0},
    {"ValorIssRetido", TnFieldType::Decimal, 0},
    {"DescricaoServico", TnFieldType::String, 200},
};

const std::pair<const char*, int> kCamposCdsRPS[] = {
    {"TipoRegistro", 1}, {"TipoRps", 1}, {"SerieRps", 5}, {"NroRps", 15}, {"DataEmissaoRps", 8},
    {"SituacaoRps", 1}, {"ValorServicos", 15}, {"ValorDeducoes", 15}, {"CodigoServPrestado", 8},
    {"Aliquota", 5}, {"IssRetido", 1}, {"IndicadorCpfCnpjTomador", 1}, {"CpfCnpjTomador", 14},
    {"InscrMunicTomador", 15}, {"InscEstadTomador", 15}, {"NomeRazaoSocialTomador", 115}, {"TipoEnderTomador", 3},
    {"EnderTomador", 100}, {"NroEnderTomador", 10}, {"ComplemEnderTomador", 60}, {"BairroTomador", 72},
    {"CidadeTomador", 50}, {"UFTomador", 2}, {"CepTomador", 8}, {"EmailTomador", 80}, {"ValorCofins", 15},
    {"ValorCsll", 15}, {"ValorInss", 15}, {"ValorIrpj", 15}, {"ValorPis", 15}, {"DiscriminacaoServicos", 1000},
};

template <size_t N>
void criarCampos(TnClientDataSet& ds, const DefCampo (&defs)[N])
{
    for (const DefCampo& d : defs) ds.AddField(QString::fromLatin1(d.Nome), d.Tipo, d.Tamanho);
}

} // namespace

void TTarvoGerarArqRPS::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    nXMLDocument1.SetNome(QStringLiteral("nXMLDocument1"));
    nXMLDocumentResponseWS.SetNome(QStringLiteral("nXMLDocumentResponseWS"));
    nXMLDocAux.SetNome(QStringLiteral("nXMLDocAux"));
    nXMLDocAux2.SetNome(QStringLiteral("nXMLDocAux2"));

    cdsRPS.Name = QStringLiteral("cdsRPS");
    for (const auto& [nome, tamanho] : kCamposCdsRPS) cdsRPS.AddField(QString::fromLatin1(nome), TnFieldType::String, tamanho);
    cdsRPS.CreateDataSet();

    FCdsRps = std::make_unique<TnClientDataSet>();
    FCdsRps->Name = QStringLiteral("FCdsRps");
    criarCampos(*FCdsRps, kCamposCdsRps);
    FCdsRps->LogChanges = false;
    FCdsRps->CreateDataSet();

    FCdsItensNota = std::make_unique<TnClientDataSet>();
    FCdsItensNota->Name = QStringLiteral("FCdsItensNota");
    criarCampos(*FCdsItensNota, kCamposItensNota);
    FCdsItensNota->LogChanges = false;
    FCdsItensNota->CreateDataSet();
    FCdsItensNota->SetMasterSource(FCdsRps.get(), QStringLiteral("IdentificacaoRpsNumero;IdentificacaoRpsSerie"),
                                   QStringLiteral("NumeroNs;SerieNS"));
}

TnClientDataSet* TTarvoGerarArqRPS::FindDataSet(const QString& nome)
{
    const std::pair<const char*, TnClientDataSet*> ds[] = {
        {"cdsRPS", &cdsRPS}, {"FCdsRps", FCdsRps.get()}, {"FCdsItensNota", FCdsItensNota.get()},
        {"curCFGESCRITORIO", curCFGESCRITORIO}, {"CurCONDICAOPAGAMENTO", CurCONDICAOPAGAMENTO},
        {"curSERVICONOTAITEM", curSERVICONOTAITEM}, {"curSERVICONOTACOMPLEM", curSERVICONOTACOMPLEM},
        {"FCdsExcecaoIss", FCdsExcecaoIss}};
    for (const auto& [n, d] : ds)
        if (nome.compare(QString::fromLatin1(n), Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

void TTarvoGerarArqRPS::Executar() { TnDMPowerParam::Executar(); }

int TTarvoGerarArqRPS::SistemaNfseDoEscritorio()
{
    if (!FSistemaEscritorio || FSistemaEscritorio->first != FParCodigoEscrit)
        FSistemaEscritorio.emplace(FParCodigoEscrit, TnUtilNFSE::PegarSistemaNFSeEscritorio(FParCodigoEscrit));
    return FSistemaEscritorio->second;
}

int TTarvoGerarArqRPS::PegarSistemaNFSe() const
{
    // The office's, read once per run (per office).
    return TnSistemasNfse::TemSistema(FSistemaNFSe) ? FSistemaNFSe : const_cast<TTarvoGerarArqRPS*>(this)->SistemaNfseDoEscritorio();
}

void TTarvoGerarArqRPS::ValidarCarregarParametros()
{
    const QString pasta = Param(QStringLiteral("pPath")).GetAsString().trimmed();
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        nMessageDlg(MsgPastaInexistente(), mtError, {QStringLiteral("OK")});
        Abort();
    }
    FParCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FParSerieNF = Param(QStringLiteral("pSerieNF")).GetAsString();
    // The invoice numbers are typed as text: one that is no whole number is
    // refused naming its parameter, never read as 0.
    for (const char* nome : {"pNumNotaInicio", "pNumNotaFinal"}) {
        const TnParamItem& p = Param(QString::fromLatin1(nome));
        const QString texto = p.GetAsString().trimmed();
        bool ok = texto.isEmpty();
        if (!ok) texto.toInt(&ok);
        if (!ok)
            throw EnParam(p.Nome, QStringLiteral("'%1' não é um número válido para o parâmetro '%2'.").arg(texto, p.Caption));
    }
    FParNumNotaInicio = Param(QStringLiteral("pNumNotaInicio")).GetAsInteger();
    FParNumNotaFinal = Param(QStringLiteral("pNumNotaFinal")).GetAsInteger();
    FParLote = Param(QStringLiteral("pLote")).GetAsInteger();
    FParPath = ArrumarBarraPathArquivo(pasta);
    FParObservacao = Param(QStringLiteral("pObservacao")).GetAsString();
    FParCancelamento = Param(QStringLiteral("pCancelamento")).GetAsInteger();
    if (FParNumNotaFinal < FParNumNotaInicio) throw EnParam(QStringLiteral("pNumNotaFinal"), MsgFinalAnteriorInicial());
}

bool TTarvoGerarArqRPS::EhAmbienteHomologacao()
{
    try {
        return TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).TipoAmbiente.trimmed() == QLatin1String("2");
    } catch (const EnException&) {
        // An office without NFS-e configuration.
        return false;
    }
}

void TTarvoGerarArqRPS::CarregarCfgEscritorio()
{
    const TnNotaRps& n = Nota();
    FCfgEscritorio.DeduzirRessarcimentos = VarToIntDef(n.DeduzirRessarcimentos.Texto(), 0) == 1;
    FCfgEscritorio.SomarTroco = VarToIntDef(n.SomarDescontos.Texto(), 0) == 1;
    FCfgEscritorio.AliquotaIssPadrao = n.AliquotaIssPadrao.Valor;
    FCfgEscritorio.DescrPadraoServicos = n.DescrPadraoServicos.Texto().trimmed();
}

// ---- answers, lot query and messages

bool TTarvoGerarArqRPS::TratarRetornoEnvio(const TRetornoWS& ARetornoWS)
{
    if (ARetornoWS.Sucesso) {
        Msg(ntMsgConfirmacao, QStringLiteral("O lote RPS nº ") + QString::number(ARetornoWS.NumeroLote)
                                  + QStringLiteral(" foi recebido com sucesso pelo site da prefeitura. ")
                                  + QStringLiteral("O protocolo de recebimento é ") + ARetornoWS.Protocolo
                                  + QStringLiteral("."));
        Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + ARetornoWS.ArquivoRetorno);
        GravarLoteRPSProtocolo(ARetornoWS.Protocolo, ARetornoWS.NumeroLote);
        if (Esperar) Esperar(1000);
        return true;
    }
    MostrarMensagemNaTree(QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a ")
                              + QString::number(ARetornoWS.Mensagens.size()) + QStringLiteral(" problema(s)."),
                          ntMsgErro, ARetornoWS.Mensagens);
    Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + ARetornoWS.ArquivoRetorno);
    return false;
}

void TTarvoGerarArqRPS::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    if (ClassName().compare(QLatin1String("TTarvoGerarArqRPS"), Qt::CaseInsensitive) == 0) return;
    TnDMPowerParam::GerarPrincAction(lista, handler, modulos);
}

void TTarvoGerarArqRPS::ChamarConsultaLote(const QString& ACert) { ChamarConsultaLote(ACert, FParLote); }

void TTarvoGerarArqRPS::ChamarConsultaLote(const QString& ACert, int ALote)
{
    const QString nome = QStringLiteral("TTarvoDPConsultarLoteRPSBase");
    TnDataModule* dm = CriarDMNovo(nome);
    if (!dm) throw EnClasseNaoRegistrada(nome);
    TnDMGuard guarda(dm);
    auto* consulta = dynamic_cast<TnDMPowerParam*>(dm);
    auto* chamada = dynamic_cast<InConsultaLoteRPS*>(dm);
    if (!consulta || !chamada)
        throw EnException(QStringLiteral("A classe '%1' não é a consulta de lote RPS.").arg(nome));
    consulta->Param(QStringLiteral("pCodigoEscrit")).SetValue(FParCodigoEscrit);
    consulta->Param(QStringLiteral("pNumeroLoteRPS")).SetValue(ALote);
    consulta->Param(QStringLiteral("pPastaDestino")).SetValue(FParPath);
    chamada->SetProcessoUser(this);
    chamada->SetCertificado(ACert);
    consulta->Executar();
}

void TTarvoGerarArqRPS::MostrarMensagemNaTree(const QString& AMensagem, TnTipoMensagem ATipoMensagem,
                                              const QStringList& AMensagensSecundarias)
{
    TnMensagem& m = MsgTree().Add(ATipoMensagem, AMensagem);
    for (const QString& s : AMensagensSecundarias) TnMsgTree::AddFilho(m, ntMsgInformacao, s);
}

void TTarvoGerarArqRPS::MostrarNomeArquivoRetornoNaTree(const QString& ANomeArquivo)
{
    Msg(ntMsgInformacao, QStringLiteral("Para maiores informações, consulte o arquivo de retorno: ") + ANomeArquivo);
}

void TTarvoGerarArqRPS::RelatarProblemaGeracaoRPS(const QString& AMensagem, bool AMarcarComoErro)
{
    if (AMarcarComoErro) FOcorreramErros = true;
    const QString rps = QStringLiteral("RPS \"%1 %2\": ").arg(Nota().Serie.Texto().trimmed()).arg(Nota().Numero.Valor);
    FRpsComProblema = rps;
    QString linha = rps + AMensagem;
    // A control character typed in a quoted text (a NUL in a client's
    // name) is shown as a blank.
    for (QChar& c : linha)
        if (c.category() == QChar::Other_Control) c = u' ';
    Msg(ntMsgAviso, linha);
    ++FProblemasRelatados;
}

void TTarvoGerarArqRPS::RelatarRecusaDoCampo(const QString& AMensagem)
{
    // A field's refusal told once for its RPS: the check of the field's
    // value and the check of the RPS's texts by the schema find the same
    // value. Two elements of the RPS with the same name and text (the
    // taker's and the intermediary's registration) are two refusals.
    const QString chave = Nota().Serie.Texto().trimmed() + u' ' + QString::number(Nota().Numero.Valor) + u'\n' + AMensagem;
    if (!FOcorreramErros) FRecusasDeCampo.clear();
    if (FRecusasDeCampo.contains(chave)) return;
    if (!FConferindoTextosDoRps) FRecusasDeCampo.insert(chave);
    RelatarProblemaGeracaoRPS(AMensagem, true);
}

TnLimiteTextoXsd TTarvoGerarArqRPS::LimiteNoEsquema(const QString& ACampo, const QString& APai)
{
    const int sistema = PegarSistemaNFSe();
    if (sistema != FSistemaLimites) {
        FLimitesEsquema.clear();
        FSistemaLimites = sistema;
    }
    const QString chave = APai + u'/' + ACampo;
    const auto i = FLimitesEsquema.constFind(chave);
    if (i != FLimitesEsquema.constEnd()) return *i;
    const char* esquema = TnSistemasNfse::Sistema(sistema).EsquemaLote;
    const TnLimiteTextoXsd limite =
        esquema ? TnValidadorXsd::LimiteTexto(TnValidadorXsd::Esquema(QString::fromLatin1(esquema)), ACampo, APai) : TnLimiteTextoXsd{};
    FLimitesEsquema.insert(chave, limite);
    return limite;
}

bool TTarvoGerarArqRPS::TemEsquemaLote() { return TnSistemasNfse::Sistema(PegarSistemaNFSe()).EsquemaLote != nullptr; }

void TTarvoGerarArqRPS::VerificarTextosNoEsquema(const QString& AXml)
{
    // (A frame that gives no text of its RPS has none checked here.)
    if (!TemEsquemaLote() || AXml.isEmpty()) return;
    FConferindoTextosDoRps = true;
    const auto fim = qScopeGuard([this] { FConferindoTextosDoRps = false; });
    const int relatados = FProblemasRelatados;
    // Read by local names: the RPS stands alone, its prefixes declared
    // higher up in the lot.
    QXmlStreamReader x(AXml);
    x.setNamespaceProcessing(false);
    const auto local = [](QStringView nome) { return nome.mid(nome.indexOf(u':') + 1).toString(); };
    QStringList caminho;      // the elements open, innermost last
    QString texto;            // the text of the innermost element
    bool comFilhos = false;   // the innermost element holds elements
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            caminho << local(x.qualifiedName());
            texto.clear();
            comFilhos = false;
            break;
        case QXmlStreamReader::Characters:
            texto += x.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QString nome = caminho.takeLast();
            if (!comFilhos) {
                QString valor = texto;
                const QString aparado = valor.trimmed();
                const bool mantido = valor.contains(QStringLiteral("{exc}"));
                if (mantido) valor.remove(QStringLiteral("{exc}")).remove(QStringLiteral("{/exc}"));
                if (mantido || (!aparado.isEmpty() && aparado != QStringLiteral("{sub}")))
                    VerificarNoEsquema(nome, valor, LimiteNoEsquema(nome, caminho.isEmpty() ? QString() : caminho.last()));
            }
            texto.clear();
            // The element closed was a child of the one now innermost.
            comFilhos = true;
            break;
        }
        default:
            break;
        }
    }
    // An RPS that cannot be read is not sent unchecked.
    if (x.hasError()) {
        RelatarProblemaGeracaoRPS(QStringLiteral("O XML do RPS não pôde ser lido para conferir o tamanho dos textos "
                                                 "(linha %1, coluna %2): %3")
                                      .arg(x.lineNumber())
                                      .arg(x.columnNumber())
                                      .arg(x.errorString()),
                                  true);
        return;
    }
    VerificarEstruturaNoEsquema(AXml, FProblemasRelatados > relatados, LimpaVaziosDoLote());
}

void TTarvoGerarArqRPS::RecusarRpsDito()
{
    FOcorreramErros = true;
    FRpsComProblema = QStringLiteral("RPS \"%1 %2\": ").arg(Nota().Serie.Texto().trimmed()).arg(Nota().Numero.Valor);
}

void TTarvoGerarArqRPS::VerificarEstruturaNoEsquema(const QString& AXml, bool ATextosRecusados, bool ALimparVazios,
                                                    const QString& APai)
{
    if (AXml.isEmpty()) return;
    relatarEstrutura(ATextosRecusados, [&](const QString& AEsquema) {
        return TnValidadorXsd::ValidarElemento(FormaDoEsquema(AXml), AEsquema, APai, ALimparVazios);
    });
}

void TTarvoGerarArqRPS::VerificarEstruturaNoEsquema(const TnArvoreXmlLeve& ARps, bool ATextosRecusados)
{
    relatarEstrutura(ATextosRecusados, [&](const QString& AEsquema) { return TnValidadorXsd::ValidarElemento(ARps, AEsquema); });
}

void TTarvoGerarArqRPS::relatarEstrutura(bool ATextosRecusados,
                                         const std::function<QList<TnProblemaEstruturaXsd>(const QString&)>& AValidar)
{
    const int sistema = PegarSistemaNFSe();
    const TnEntradaSistemaNfse& linha = TnSistemasNfse::Sistema(sistema);
    const char* esquema = linha.EsquemaLote;
    if (!esquema || linha.EstruturaPropriaDoProvedor) return;
    if (sistema != FSistemaArquivoEsquema) {
        FArquivoEsquema = TnValidadorXsd::Esquema(QString::fromLatin1(esquema));
        FSistemaArquivoEsquema = sistema;
    }
    QList<TnProblemaEstruturaXsd> problemas;
    try {
        problemas = AValidar(FArquivoEsquema);
    } catch (const EnException& e) {
        RelatarProblemaGeracaoRPS(QStringLiteral("O XML do RPS não pôde ser conferido com o esquema da prefeitura: ") + e.Message(), true);
        return;
    }
    if (problemas.isEmpty()) return;
    // An RPS already refused by name is not refused again for what follows
    // from that (an element left out for a value refused above).
    const QString rps = QStringLiteral("RPS \"%1 %2\": ").arg(Nota().Serie.Texto().trimmed()).arg(Nota().Numero.Valor);
    const bool jaRecusado = ATextosRecusados || FRpsComProblema == rps;
    if (jaRecusado) {
        FOcorreramErros = true;
        return;
    }
    for (const TnProblemaEstruturaXsd& p : std::as_const(problemas)) RelatarProblemaGeracaoRPS(ProblemaDeEstrutura(p), true);
}

QString TTarvoGerarArqRPS::ProblemaDeEstrutura(const TnProblemaEstruturaXsd& p)
{
    const auto lista = [](const QStringList& nomes) {
        QStringList r;
        for (const QString& n : nomes) r << u'\'' + n + u'\'';
        return r.join(QStringLiteral(", "));
    };
    switch (p.Regra) {
    case TnEstruturaXsd::ForaDeOrdem:
        return p.Esperados.isEmpty()
                   ? QStringLiteral("O campo '%1' não é aceito pela prefeitura nessa posição do RPS").arg(p.Elemento)
                   : QStringLiteral("O campo '%1' não é aceito pela prefeitura nessa posição do RPS (esperado: %2)")
                         .arg(p.Elemento, lista(p.Esperados));
    case TnEstruturaXsd::FaltaElemento:
        return p.Esperados.size() == 1
                   ? QStringLiteral("O campo '%1' é obrigatório em '%2' e não foi informado").arg(p.Esperados.first(), p.Elemento)
                   : QStringLiteral("Falta em '%1' um dos campos obrigatórios %2").arg(p.Elemento, lista(p.Esperados));
    case TnEstruturaXsd::FaltaAtributo:
        return QStringLiteral("O atributo '%1' do campo '%2' é obrigatório e não foi informado").arg(p.Atributo, p.Elemento);
    case TnEstruturaXsd::AtributoNaoAceito:
        return QStringLiteral("O atributo '%1' do campo '%2' não é aceito pela prefeitura").arg(p.Atributo, p.Elemento);
    case TnEstruturaXsd::Valor:
        break;
    }
    QString valor = p.Valor;
    if (valor.size() > 60) valor = valor.left(57) + QStringLiteral("...");
    return QStringLiteral("O valor do campo '%1' (\"%2\") não está no formato aceito pela prefeitura").arg(p.Elemento, valor);
}

void TTarvoGerarArqRPS::VerificarTextosNoEsquema(const TnArvoreXmlLeve& ARps, bool AEstrutura)
{
    if (!TemEsquemaLote()) return;
    const int relatados = FProblemasRelatados;
    const int sistema = PegarSistemaNFSe();
    if (sistema != FSistemaLimites) {
        FLimitesEsquema.clear();
        FLimitesArvore.clear();
        FSistemaLimites = sistema;
    }
    ARps.ParaCadaTexto([this](const char* nome, const char* pai, const QString& texto) {
        const std::pair<const void*, const void*> chave{nome, pai};
        auto i = FLimitesArvore.constFind(chave);
        if (i == FLimitesArvore.constEnd())
            i = FLimitesArvore.insert(chave, LimiteNoEsquema(QString::fromLatin1(nome), pai ? QString::fromLatin1(pai) : QString()));
        if (!i->TemFacetas()) return;
        const TnViolacaoXsd v = i->Violacao(texto);
        if (v) {
            FConferindoTextosDoRps = true;
            RelatarRecusaDoCampo(ProblemaNoEsquema(QString::fromLatin1(nome), texto, *i, v));
            FConferindoTextosDoRps = false;
        }
    });
    if (AEstrutura) VerificarEstruturaNoEsquema(ARps, FProblemasRelatados > relatados);
}

const QString& TTarvoGerarArqRPS::VerificarNoEsquema(const QString& ACampo, const QString& ATexto, const TnLimiteTextoXsd& ARegra)
{
    if (!ARegra.TemFacetas()) return ATexto;
    const TnViolacaoXsd v = ARegra.Violacao(ATexto);
    if (!v) return ATexto;
    // The same break of the schema is not said again right after itself
    // (two items of one text, say).
    const QString problema = ProblemaNoEsquema(ACampo, ATexto, ARegra, v);
    const QString rps = QStringLiteral("RPS \"%1 %2\": ").arg(Nota().Serie.Texto().trimmed()).arg(Nota().Numero.Valor);
    const QStringList ditos = MsgTree().Textos(ntMsgAviso);
    if (!ditos.isEmpty() && ditos.last() == rps + problema) {
        FOcorreramErros = true;
        return ATexto;
    }
    RelatarRecusaDoCampo(problema);
    return ATexto;
}

QString TTarvoGerarArqRPS::ProblemaNoEsquema(const QString& ACampo, const QString& ATexto, const TnLimiteTextoXsd& ARegra,
                                             const TnViolacaoXsd& AViolacao)
{
    // The value as the provider reads it, a long one shown by its start.
    QString valor = ARegra.Normalizado(ATexto);
    if (valor.size() > 60) valor = valor.left(57) + QStringLiteral("...");
    switch (AViolacao.Faceta) {
    case TnFacetaXsd::TamanhoMaximo:
        return QStringLiteral("O valor do campo '%1' excede o tamanho máximo de %2 caracteres (%3 informados)")
            .arg(ACampo).arg(AViolacao.Limite).arg(AViolacao.Informado);
    case TnFacetaXsd::TamanhoMinimo:
        return QStringLiteral("O valor do campo '%1' tem menos que o tamanho mínimo de %2 caracteres (%3 informados)")
            .arg(ACampo).arg(AViolacao.Limite).arg(AViolacao.Informado);
    case TnFacetaXsd::Tamanho:
        return QStringLiteral("O valor do campo '%1' deve ter exatamente %2 caracteres (%3 informados)")
            .arg(ACampo).arg(AViolacao.Limite).arg(AViolacao.Informado);
    case TnFacetaXsd::Padrao:
        return QStringLiteral("O valor do campo '%1' (\"%2\") não está no formato aceito pela prefeitura").arg(ACampo, valor);
    case TnFacetaXsd::Enumeracao:
        return QStringLiteral("O valor do campo '%1' (\"%2\") não é um dos aceitos pela prefeitura (%3)")
            .arg(ACampo, valor, ARegra.Enumeracao.join(QStringLiteral(", ")));
    case TnFacetaXsd::Digitos:
        return QStringLiteral("O valor do campo '%1' (%2) tem mais dígitos que os %3 aceitos pela prefeitura (%4 informados)")
            .arg(ACampo, valor).arg(AViolacao.Limite).arg(AViolacao.Informado);
    case TnFacetaXsd::Decimais:
        return QStringLiteral("O valor do campo '%1' (%2) tem mais casas decimais que as %3 aceitas pela prefeitura (%4 informadas)")
            .arg(ACampo, valor).arg(AViolacao.Limite).arg(AViolacao.Informado);
    case TnFacetaXsd::MinimoInclusivo:
        return QStringLiteral("O valor do campo '%1' (%2) é menor que o mínimo permitido (%3)")
            .arg(ACampo, valor, ARegra.MinimoInclusivo);
    case TnFacetaXsd::MinimoExclusivo:
        return QStringLiteral("O valor do campo '%1' (%2) deve ser maior que %3").arg(ACampo, valor, ARegra.MinimoExclusivo);
    case TnFacetaXsd::MaximoInclusivo:
        return QStringLiteral("O valor do campo '%1' (%2) é maior que o máximo permitido (%3)")
            .arg(ACampo, valor, ARegra.MaximoInclusivo);
    case TnFacetaXsd::MaximoExclusivo:
        return QStringLiteral("O valor do campo '%1' (%2) deve ser menor que %3").arg(ACampo, valor, ARegra.MaximoExclusivo);
    case TnFacetaXsd::Nenhuma:
        break;
    }
    return QString();
}

void TTarvoGerarArqRPS::RelatarTamanhoExcedido(const QString& ACampo, qsizetype ATamanho, int ALimite)
{
    RelatarRecusaDoCampo(QStringLiteral("O valor do campo '%1' excede o tamanho máximo de %2 caracteres (%3 informados)")
                             .arg(ACampo)
                             .arg(ALimite)
                             .arg(ATamanho));
}

void TTarvoGerarArqRPS::relatarCliente(const QString& t)
{
    QString linha = t;
    for (QChar& c : linha)
        if (c.category() == QChar::Other_Control) c = u' ';
    Msg(ntMsgAviso, linha);
    FOcorreramErros = true;
}

// ==== the cursors

namespace {

// The tables of the invoice cursor: every join as the statement has always
// had them (an invoice whose rows one of the inner joins lacks is not
// selected; AbrirCursorNotas reports it). The office's tables come first:
// each joins one row (by its key) of the one office, the same for every
// invoice. The invoice's own joins follow (kJoinsDaNota), the contract
// joined on the invoice's own office and client (the same rows the
// office's and client's columns name): joined on those tables' columns,
// SQLite walked the office's contracts first and, for each, every invoice
// of the range.
#define N_JOINS_DA_NOTA                                                                                               \
    "INNER JOIN CLIENTE ON (SERVICONOTA.CODIGOCLIENTE = CLIENTE.CODIGOCLIENTE) "                                     \
    "LEFT JOIN ESTAB ESTABCLIENTE ON (CLIENTE.CODIGOEMPRESA = ESTABCLIENTE.CODIGOEMPRESA) "                          \
    "AND (CLIENTE.CODIGOESTAB = ESTABCLIENTE.CODIGOESTAB) "                                                           \
    "JOIN ESTADO ON ESTADO.SIGLAESTADO = CLIENTE.SIGLAESTADO "                                                        \
    "INNER JOIN MUNICIPIO ON (CLIENTE.CODIGOMUNIC = MUNICIPIO.CODIGOMUNIC and CLIENTE.SIGLAESTADO = MUNICIPIO.SIGLAESTADO) " \
    "AND (CLIENTE.SIGLAESTADO = MUNICIPIO.SIGLAESTADO) "                                                              \
    "LEFT JOIN PAIS PAISCLIENTE ON ESTADO.CODIGOPAIS = PAISCLIENTE.CODIGOPAIS "                                       \
    "LEFT OUTER JOIN PESSOA ON (CLIENTE.CODIGOPESSOA = PESSOA.CODIGOPESSOA) "                                         \
    "AND (MUNICIPIO.CODIGOMUNIC = PESSOA.CODIGOMUNIC) "                                                               \
    "AND (MUNICIPIO.SIGLAESTADO = PESSOA.SIGLAESTADO) "                                                               \
    "LEFT JOIN PESSOA PESSOACLIENTE ON CLIENTE.CODIGOPESSOA = PESSOACLIENTE.CODIGOPESSOA "                            \
    "JOIN SERVICOCONTRATO ON SERVICOCONTRATO.CODIGOESCRIT = SERVICONOTA.CODIGOESCRIT "                                \
    "AND SERVICOCONTRATO.CODIGOCLIENTE = SERVICONOTA.CODIGOCLIENTE "
// The office's tables (one row of each for an office, by their keys).
#define N_TABELAS_DO_ESCRITORIO                                                                                       \
    "FROM CFGESCRITORIO "                                                                                             \
    "INNER JOIN ESCRITORIO ON (CFGESCRITORIO.CODIGOESCRIT = ESCRITORIO.CODIGOESCRIT) "                               \
    "INNER JOIN ESTAB ON (ESCRITORIO.CODIGOEMPRESA = ESTAB.CODIGOEMPRESA) "                                           \
    "AND (ESCRITORIO.CODIGOESTAB = ESTAB.CODIGOESTAB) "                                                               \
    "JOIN TIPOLOGRADOURO ON (TIPOLOGRADOURO.CODIGOTIPOLOGRAD = ESTAB.CODIGOTIPOLOGRAD) "                              \
    "LEFT OUTER JOIN MUNICIPIO MUNICIPIOESCRIT ON ESTAB.SIGLAESTADO = MUNICIPIOESCRIT.SIGLAESTADO AND "               \
    "ESTAB.CODIGOMUNIC = MUNICIPIOESCRIT.CODIGOMUNIC "                                                                \
    "JOIN ESTADO ESTADOESCRIT ON MUNICIPIOESCRIT.SIGLAESTADO = ESTADOESCRIT.SIGLAESTADO "                             \
    "LEFT JOIN PAIS PAISESCRIT ON ESTADOESCRIT.CODIGOPAIS = PAISESCRIT.CODIGOPAIS "                                   \
    "LEFT JOIN LEITRANSPARENCIA TR ON TR.CODIGOLEITRANSP = CFGESCRITORIO.CODIGOLEITRANSP "
const char* const kFromNotas =
    N_TABELAS_DO_ESCRITORIO "INNER JOIN SERVICONOTA ON (CFGESCRITORIO.CODIGOESCRIT = SERVICONOTA.CODIGOESCRIT) " N_JOINS_DA_NOTA;
// Whether the office (the last value) has its rows, asked once for the
// statement: the invoices' own tables lead, in the order of their numbers,
// where the joined office's tables led the engine to sort the rows.
const char* const kEscritorioTemLinhas = "AND EXISTS (SELECT 1 " N_TABELAS_DO_ESCRITORIO
                                         "WHERE CFGESCRITORIO.CODIGOESCRIT > 0 AND CFGESCRITORIO.CODIGOESCRIT = ?) ";
#undef N_TABELAS_DO_ESCRITORIO
// The same rows without the office's tables, for the reads after the first
// (which reads the office's columns): the keys cursor holds invoices only
// when the office has its rows, one of each.
const char* const kFromNotasSemEscritorio = "FROM SERVICONOTA " N_JOINS_DA_NOTA;
#undef N_JOINS_DA_NOTA

// The invoices of the range with what each of the inner joins finds for it
// (null: nothing), to say why an invoice is not in the cursor.
const char* const kSqlDiagnosticoNotas =
    "SELECT SN.SERIENS, SN.NUMERONS, SN.CODIGOCLIENTE, CFG.CODIGOESCRIT AS TEM_CFG, ESC.CODIGOESCRIT AS TEM_ESC, "
    "EST.CODIGOESTAB AS TEM_ESTAB, TL.CODIGOTIPOLOGRAD AS TEM_TIPOLOGRAD, CLI.CODIGOCLIENTE AS TEM_CLIENTE, "
    "CLI.SIGLAESTADO AS SIGLAESTADOCLIENTE, UF.SIGLAESTADO AS TEM_ESTADO, MUN.CODIGOMUNIC AS TEM_MUNIC, "
    "MUNE.CODIGOMUNIC AS TEM_MUNICESCRIT, UFE.SIGLAESTADO AS TEM_ESTADOESCRIT, SC.CODIGOCLIENTE AS TEM_CONTRATO "
    "FROM SERVICONOTA SN "
    "LEFT JOIN CFGESCRITORIO CFG ON CFG.CODIGOESCRIT = SN.CODIGOESCRIT "
    "LEFT JOIN ESCRITORIO ESC ON ESC.CODIGOESCRIT = SN.CODIGOESCRIT "
    "LEFT JOIN ESTAB EST ON EST.CODIGOEMPRESA = ESC.CODIGOEMPRESA AND EST.CODIGOESTAB = ESC.CODIGOESTAB "
    "LEFT JOIN TIPOLOGRADOURO TL ON TL.CODIGOTIPOLOGRAD = EST.CODIGOTIPOLOGRAD "
    "LEFT JOIN CLIENTE CLI ON CLI.CODIGOCLIENTE = SN.CODIGOCLIENTE "
    "LEFT JOIN ESTADO UF ON UF.SIGLAESTADO = CLI.SIGLAESTADO "
    "LEFT JOIN MUNICIPIO MUN ON MUN.CODIGOMUNIC = CLI.CODIGOMUNIC AND MUN.SIGLAESTADO = CLI.SIGLAESTADO "
    "LEFT JOIN MUNICIPIO MUNE ON MUNE.SIGLAESTADO = EST.SIGLAESTADO AND MUNE.CODIGOMUNIC = EST.CODIGOMUNIC "
    "LEFT JOIN ESTADO UFE ON UFE.SIGLAESTADO = MUNE.SIGLAESTADO "
    "LEFT JOIN SERVICOCONTRATO SC ON SC.CODIGOESCRIT = SN.CODIGOESCRIT AND SC.CODIGOCLIENTE = SN.CODIGOCLIENTE "
    "WHERE SN.CODIGOESCRIT = ? AND SN.SERIENS = ? AND SN.NUMERONS BETWEEN ? AND ? "
    "ORDER BY SN.SERIENS, SN.NUMERONS";

// The value of a parameter as an integer (0 for a text that is not one).
int paramInteiro(TnDMPowerParam& p, const char* nome) { return p.Param(QString::fromLatin1(nome)).GetAsInteger(); }

} // namespace

QString TTarvoGerarArqRPS::MontarSQLEmailsPessoaFinanceiro(const QString& AExpressao)
{
    return QStringLiteral("SELECT EMAILSRPS.EMAILCLIENTE FROM CLIENTE EMAILSRPS WHERE EMAILSRPS.CODIGOCLIENTE = ")
           + AExpressao;
}

void TTarvoGerarArqRPS::AbrirCursorNotas()
{
    const int inicio = paramInteiro(*this, "pNumNotaInicio");
    const int fim = paramInteiro(*this, "pNumNotaFinal");
    const QString serie = Param(QStringLiteral("pSerieNF")).GetAsString();
    const int escrit = paramInteiro(*this, "pCodigoEscrit");
    // The texts are the same at every run: built once, their statements are
    // found again by where their characters are.
    struct Textos {
        QString Chaves, Bloco, BlocoSeguinte;
    };
    static const Textos textos = [] {
        const QString deOnde = QString::fromLatin1(kFromNotas)
                               + QStringLiteral("WHERE CFGESCRITORIO.CODIGOESCRIT > 0 "
                                                "AND SERVICONOTA.NUMERONS BETWEEN ? AND ? "
                                                "AND SERVICONOTA.SERIENS = ? "
                                                "AND CFGESCRITORIO.CODIGOESCRIT = ? ");
        // One series (the condition names it): the numbers give the order, a
        // sort of whole numbers where the engine sorts.
        const QString ordem = QStringLiteral("ORDER BY SERVICONOTA.NUMERONS ");
        // The same values, in the same order, for the reads without the office's tables.
        const QString deOndeSemEscritorio = QString::fromLatin1(kFromNotasSemEscritorio)
                                            + QStringLiteral("WHERE SERVICONOTA.NUMERONS BETWEEN ? AND ? "
                                                             "AND SERVICONOTA.SERIENS = ? "
                                                             "AND SERVICONOTA.CODIGOESCRIT = ? ");
        const QString porBloco = QStringLiteral("AND SERVICONOTA.NUMERONS BETWEEN ? AND ? ");
        return Textos{QStringLiteral("SELECT SERVICONOTA.SERIENS AS SERIENS, SERVICONOTA.NUMERONS AS NUMERONS, "
                                     "SERVICONOTA.DATAEMISSAONS AS DATAEMISSAONS ")
                          + deOndeSemEscritorio + QLatin1String(kEscritorioTemLinhas) + ordem,
                      QStringLiteral("SELECT ") + SqlColunasNotaRps() + QStringLiteral(" ") + deOnde + porBloco,
                      QStringLiteral("SELECT ") + SqlColunasNotaRps(true) + QStringLiteral(" ") + deOndeSemEscritorio
                          + porBloco};
    }();
    const QVariantList valores{inicio, fim, serie, escrit};
    FBlocosNotas.reset();
    if (curCFGESCRITORIO) nDMSQLDataSet().DestruirSQL(curCFGESCRITORIO);
    // The cursor holds the keys of the invoices and their dates of issue;
    // their rows are read a block at a time.
    curCFGESCRITORIO = nDMSQLDataSet().ExecutarSQL(textos.Chaves, valores + QVariantList{escrit});
    curCFGESCRITORIO->Name = QStringLiteral("curCFGESCRITORIO");
    // The office's columns (one office, the same values on every invoice)
    // are read with the first block only.
    FBlocosNotas = std::make_unique<TnBlocosRps<TnNotaRps>>(
        textos.Bloco, valores, static_cast<QList<TnNotaRps> (*)(TnClientDataSet&)>(&LerNotasRps), textos.BlocoSeguinte);
    FFaixaEscrit = escrit;
    FFaixaSerie = serie;
    FFaixaInicio = inicio;
    FFaixaFim = fim;
    FSistemaEscritorio.reset();
    FVencimentos.clear();
    FVencimentosInicio = 0;
    FVencimentosFim = -1;
    // Items read before belong to the cursor this one replaces.
    FBlocoFim = std::numeric_limits<int>::min();
    escolherBaseImpostos();
    QSet<int> selecionadas;
    const int numero = curCFGESCRITORIO->FieldIndex(QStringLiteral("NUMERONS"));
    for (int i = 0, n = curCFGESCRITORIO->RecordCount(); i < n; ++i)
        selecionadas.insert(VarToIntDef(curCFGESCRITORIO->ValorNaLinha(i, numero), 0));
    reportarNotasForaDoCursor(selecionadas);
}

void TTarvoGerarArqRPS::escolherBaseImpostos()
{
    if (!curCFGESCRITORIO || curCFGESCRITORIO->IsEmpty()) return;
    const TnNotaRps& primeira = FBlocosNotas->Em(*curCFGESCRITORIO, 1, 0);
    for (auto base : {&TnNotaRps::BaseIss, &TnNotaRps::BaseIssRetido, &TnNotaRps::BaseIrrf, &TnNotaRps::BaseInss,
                      &TnNotaRps::BasePis, &TnNotaRps::BaseCofins, &TnNotaRps::BaseCsll})
        if ((primeira.*base).Valor > Decimal(0)) FBaseImpostos = base;
}

namespace {
template <class Linha>
const Linha& linhaAtual(const TnClientDataSet* ds, const QList<Linha>& linhas)
{
    static const Linha vazia{};
    if (!ds || !ds->Active()) return vazia;
    const int i = ds->RecNo() - 1;
    return i >= 0 && i < linhas.size() ? linhas.at(i) : vazia;
}
} // namespace

namespace {
// The row of the keys cursor's current row (its number in column 1).
template <class Linha>
const Linha& linhaDoBloco(const TnClientDataSet* ds, TnBlocosRps<Linha>* blocos)
{
    static const Linha vazia{};
    if (!ds || !ds->Active() || !blocos) return vazia;
    return blocos->Em(*ds, 1, ds->RecNo() - 1);
}
} // namespace

const TnNotaRps& TTarvoGerarArqRPS::Nota() const { return linhaDoBloco(curCFGESCRITORIO, FBlocosNotas.get()); }
const TnComplementoRps& TTarvoGerarArqRPS::Complemento() const
{
    return linhaDoBloco(curSERVICONOTACOMPLEM, FBlocosComplementos.get());
}
const TnItemRps& TTarvoGerarArqRPS::Item() const { return linhaAtual(curSERVICONOTAITEM, FItens); }

bool TTarvoGerarArqRPS::LocalizarComplementoDaNota()
{
    if (!curSERVICONOTACOMPLEM) return false;
    // The complements come in the invoices' order, one per invoice: the
    // invoice's own is mostly the current row or the next one. Any other
    // case is searched for over the whole cursor.
    TnClientDataSet& c = *curSERVICONOTACOMPLEM;
    const TnNotaRps& nota = Nota();
    const auto daNota = [&] {
        const TnComplementoRps& comp = Complemento();
        return !c.Eof() && !nota.Serie.Nulo && !nota.Numero.Nulo && !comp.Serie.Nulo && !comp.Numero.Nulo &&
               comp.Serie.Valor == nota.Serie.Valor && comp.Numero.Valor == nota.Numero.Valor;
    };
    if (daNota()) return true;
    const int antes = c.RecNo();
    if (!c.Eof()) {
        c.Next();
        if (daNota()) return true;
    }
    if (c.Locate(QStringLiteral("SERIENS;NUMERONS"), {nota.Serie.Texto(), nota.Numero.Valor})) return true;
    if (antes > 0) c.SetRecNo(antes);
    return false;
}

void TTarvoGerarArqRPS::reportarNotasForaDoCursor(const QSet<int>& selecionadas)
{
    const int inicio = paramInteiro(*this, "pNumNotaInicio");
    const int fim = paramInteiro(*this, "pNumNotaFinal");
    const QString serie = Param(QStringLiteral("pSerieNF")).GetAsString();
    const int escrit = paramInteiro(*this, "pCodigoEscrit");
    // Every invoice of the range in the cursor: nothing to tell.
    {
        QSqlQuery n = nDMConexao().ExecutarGuardado(
            QStringLiteral("SELECT COUNT(*) FROM SERVICONOTA WHERE CODIGOESCRIT = ? AND SERIENS = ? "
                           "AND NUMERONS BETWEEN ? AND ?"),
            {escrit, serie, inicio, fim});
        const qint64 naFaixa = n.next() ? n.value(0).toLongLong() : -1;
        n.finish();
        if (escrit > 0 && naFaixa == selecionadas.size()) return;
    }
    QSqlQuery q = nDMConexao().Executar(QString::fromLatin1(kSqlDiagnosticoNotas), {escrit, serie, inicio, fim});
    QSet<int> relatadas;
    while (q.next()) {
        const int numero = q.value(1).toInt();
        if (selecionadas.contains(numero) || relatadas.contains(numero)) continue;
        relatadas.insert(numero);
        const QString cliente = q.value(2).toString();
        auto falta = [&](int coluna) { return q.value(coluna).isNull(); };
        QStringList motivos;
        if (escrit <= 0) motivos << QStringLiteral("o código do escritório não é válido");
        if (falta(3)) motivos << QStringLiteral("o escritório %1 não tem configuração financeira").arg(escrit);
        if (falta(4)) {
            motivos << QStringLiteral("o escritório %1 não está cadastrado").arg(escrit);
        } else if (falta(5)) {
            motivos << QStringLiteral("o estabelecimento do escritório %1 não está cadastrado").arg(escrit);
        } else {
            if (falta(6)) motivos << QStringLiteral("o estabelecimento do escritório %1 não tem tipo de logradouro cadastrado").arg(escrit);
            if (falta(11) || falta(12))
                motivos << QStringLiteral("o município do estabelecimento do escritório %1 não está cadastrado").arg(escrit);
        }
        if (falta(7)) {
            motivos << QStringLiteral("o cliente %1 não está cadastrado").arg(cliente);
        } else {
            if (falta(9)) motivos << QStringLiteral("o estado do cliente %1 não está cadastrado").arg(cliente);
            if (falta(10)) motivos << QStringLiteral("o município do cliente %1 não está cadastrado").arg(cliente);
        }
        if (falta(13)) motivos << QStringLiteral("o cliente %1 não tem contrato com o escritório %2").arg(cliente).arg(escrit);
        if (motivos.isEmpty()) motivos << QStringLiteral("faltam dados de cadastro");
        Msg(ntMsgAviso, QStringLiteral("Nota fiscal %1 %2 não entra no lote RPS: %3.")
                            .arg(q.value(0).toString().trimmed())
                            .arg(numero)
                            .arg(motivos.join(QStringLiteral("; "))));
    }
}

void TTarvoGerarArqRPS::AbrirCursorServicoNotaComplem()
{
    const int inicio = paramInteiro(*this, "pNumNotaInicio");
    const int fim = paramInteiro(*this, "pNumNotaFinal");
    const QString serie = Param(QStringLiteral("pSerieNF")).GetAsString();
    const int escrit = paramInteiro(*this, "pCodigoEscrit");
    // The texts are the same at every run: built once, their statements are
    // found again by where their characters are.
    struct Textos {
        QString Chaves, Bloco, BlocoSeguinte;
    };
    static const Textos textos = [] {
        // The office's settings (ES) join one row, the same for every
        // complement: the reads after the first leave them out.
        const QString lugares = QStringLiteral(
            "FROM SERVICONOTACOMPLEM "
            "LEFT JOIN MUNICIPIO ON SERVICONOTACOMPLEM.SIGLAESTADOLOCALPREST = MUNICIPIO.SIGLAESTADO "
            "and SERVICONOTACOMPLEM.CODIGOMUNICLOCALPREST = MUNICIPIO.CODIGOMUNIC "
            "LEFT JOIN MUNICIPIO MUNICIPIOTRIB ON MUNICIPIOTRIB.SIGLAESTADO=SERVICONOTACOMPLEM.SIGLAESTADOLOCALTRIB "
            "AND MUNICIPIOTRIB.CODIGOMUNIC=SERVICONOTACOMPLEM.CODIGOMUNICLOCALTRIB "
            "LEFT JOIN ESTADO ESTADOTRIB ON ESTADOTRIB.SIGLAESTADO=SERVICONOTACOMPLEM.SIGLAESTADOLOCALTRIB ");
        const QString filtro = QStringLiteral(
            "WHERE SERVICONOTACOMPLEM.NUMERONS BETWEEN ? AND ? AND SERVICONOTACOMPLEM.SERIENS = ? "
            "AND SERVICONOTACOMPLEM.CODIGOESCRIT = ? ");
        const QString deOnde =
            lugares + QStringLiteral("JOIN CFGESCRITORIO ES ON ES.CODIGOESCRIT = SERVICONOTACOMPLEM.CODIGOESCRIT ") + filtro;
        const QString ordem = QStringLiteral("ORDER BY SERVICONOTACOMPLEM.NUMERONS "); // one series, as the invoices
        const QString porBloco = QStringLiteral("AND SERVICONOTACOMPLEM.NUMERONS BETWEEN ? AND ? ");
        // The keys: the office's settings asked once, the complements in the
        // order of their numbers.
        return Textos{QStringLiteral("SELECT SERVICONOTACOMPLEM.SERIENS AS SERIENS, SERVICONOTACOMPLEM.NUMERONS AS NUMERONS ")
                          + lugares + filtro
                          + QStringLiteral("AND EXISTS (SELECT 1 FROM CFGESCRITORIO ES WHERE ES.CODIGOESCRIT = ?) ") + ordem,
                      QStringLiteral("SELECT ") + SqlColunasComplementoRps() + QStringLiteral(" ") + deOnde + porBloco,
                      QStringLiteral("SELECT ") + SqlColunasComplementoRps(true) + QStringLiteral(" ") + lugares + filtro
                          + porBloco};
    }();
    const QVariantList valores{inicio, fim, serie, escrit};
    FBlocosComplementos.reset();
    if (curSERVICONOTACOMPLEM) nDMSQLDataSet().DestruirSQL(curSERVICONOTACOMPLEM);
    // The cursor holds the keys of the complements; their rows are read a block at a time.
    curSERVICONOTACOMPLEM = nDMSQLDataSet().ExecutarSQL(textos.Chaves, valores + QVariantList{escrit});
    curSERVICONOTACOMPLEM->Name = QStringLiteral("curSERVICONOTACOMPLEM");
    FBlocosComplementos = std::make_unique<TnBlocosRps<TnComplementoRps>>(
        textos.Bloco, valores, static_cast<QList<TnComplementoRps> (*)(TnClientDataSet&)>(&LerComplementosRps),
        textos.BlocoSeguinte);
    // The first block read now, the fields' types from the first row.
    if (!curSERVICONOTACOMPLEM->IsEmpty()) FBlocosComplementos->Em(*curSERVICONOTACOMPLEM, 1, 0);
}

void TTarvoGerarArqRPS::AbrirCursorParcelas(int ACodigoEscrit, const QString& ASerie, int AInicio, int AFim)
{
    const QVariantList valores{ACodigoEscrit, ASerie, AInicio, AFim};
    if (CurCONDICAOPAGAMENTO) {
        nDMSQLDataSet().RefreshSQL(CurCONDICAOPAGAMENTO, valores);
    } else {
        CurCONDICAOPAGAMENTO = nDMSQLDataSet().ExecutarSQL(
            QStringLiteral("SELECT ") + SqlColunasParcelaRps()
                + QStringLiteral(" FROM CONTARECEBER CR WHERE CR.CODIGOESCRIT = ? AND CR.SERIENS = ? "
                                 "AND CR.NUMERONS BETWEEN ? AND ? "),
            valores);
        CurCONDICAOPAGAMENTO->Name = QStringLiteral("CurCONDICAOPAGAMENTO");
    }
    CurCONDICAOPAGAMENTO->SetIndexFieldNames(QStringLiteral("NUMERONS;DATAVENCIMENTO"));
    FParcelas = LerParcelasRps(*CurCONDICAOPAGAMENTO);
}

namespace {
// Invoice numbers whose items one read of the range brings: the items of the
// next invoices are at hand while only a block of them is held.
constexpr int kNotasPorBlocoItens = 64; // as the invoices' blocks, for the cache
// The name of the invoice number in the block of items; the item cursor of
// an invoice leaves it out.
const char* const kNumeroNotaBloco = "NUMERONSBLOCORPS";
// The tables of the item cursor (the items with their invoice, office
// settings and service).
const char* const kFromItens =
    "FROM SERVICONOTA "
    "JOIN CFGESCRITORIO ON CFGESCRITORIO.CODIGOESCRIT=SERVICONOTA.CODIGOESCRIT "
    "INNER JOIN SERVICONOTAITEM ON (SERVICONOTA.CODIGOESCRIT = SERVICONOTAITEM.CODIGOESCRIT) "
    "AND (SERVICONOTA.SERIENS = SERVICONOTAITEM.SERIENS) "
    "AND (SERVICONOTA.NUMERONS = SERVICONOTAITEM.NUMERONS) "
    "INNER JOIN SERVICOESCRIT ON (SERVICONOTAITEM.CODIGOSERVICOESCRIT = SERVICOESCRIT.CODIGOSERVICOESCRIT) "
    "WHERE  SERVICONOTA.CODIGOESCRIT = :ESCRIT AND SERVICONOTA.SERIENS = :SERIE "
    "AND SERVICONOTA.NUMERONS BETWEEN :INICIO AND :FIM ";

// The same items by their own key, without their invoices' rows.
const char* const kFromItensDasNotas =
    "FROM SERVICONOTAITEM "
    "JOIN CFGESCRITORIO ON CFGESCRITORIO.CODIGOESCRIT=SERVICONOTAITEM.CODIGOESCRIT "
    "INNER JOIN SERVICOESCRIT ON (SERVICONOTAITEM.CODIGOSERVICOESCRIT = SERVICOESCRIT.CODIGOSERVICOESCRIT) "
    "WHERE SERVICONOTAITEM.CODIGOESCRIT = :ESCRIT AND SERVICONOTAITEM.SERIENS = :SERIE "
    "AND SERVICONOTAITEM.NUMERONS BETWEEN :INICIO AND :FIM ";

// The items of the invoices `valores` names (ESCRIT, SERIE, INICIO, FIM):
// each as a typed row and as one value per field of `campos` (the dataset
// of the item cursor's columns with the invoice's number), as its provider
// would read them, with the invoice's number of each. The items' own
// columns come by one query, their invoices' (the same on every item of an
// invoice) by another, read once per invoice.
struct TnItensLidos {
    std::vector<QVector<QVariant>> Linhas;
    QList<TnItemRps> Itens;
    std::vector<int> Numeros;
};

// `leitores` keeps the readers of the two statements for the next blocks
// over the same `campos`.
TnItensLidos lerLinhasItens(const TnClientDataSet& campos, const QVariantMap& valores,
                            std::unique_ptr<TnLeitorItensRps> (&leitores)[2])
{
    static const QString sqlNotas = QStringLiteral("SELECT SERVICONOTA.NUMERONS AS ") + QLatin1String(kNumeroNotaBloco)
                                    + QStringLiteral(", ") + SqlColunasItemRps(true)
                                    + QStringLiteral(" FROM SERVICONOTA WHERE SERVICONOTA.CODIGOESCRIT = :ESCRIT "
                                                     "AND SERVICONOTA.SERIENS = :SERIE "
                                                     "AND SERVICONOTA.NUMERONS BETWEEN :INICIO AND :FIM "
                                                     "ORDER BY SERVICONOTA.NUMERONS");
    // The items as the engine finds them (SQLite would sort the joined rows
    // of the block: it walks the office's settings and the services first),
    // put in the order of their numbers and sequences below. Their invoices
    // are the rows read above: the items are found by their own key.
    static const QString sqlItens = QStringLiteral("SELECT ") + SqlColunasItemRps(false)
                                    + QStringLiteral(", SERVICONOTAITEM.NUMERONS AS ") + QLatin1String(kNumeroNotaBloco)
                                    + QStringLiteral(", SERVICONOTAITEM.SEQSERVNOTAITEM AS SEQBLOCORPS ")
                                    + QLatin1String(kFromItensDasNotas);
    const int nCampos = campos.FieldCount();
    auto& con = nDMConexao();
    // The invoices first, read to the end (PostgreSQL streams one result at a time).
    struct Nota {
        int Numero;
        TnItemRps Item;
        QVector<QVariant> Valores;
        // The last item read of the invoice: the next one starts from its
        // values (the item's own are all read again), the first one takes
        // the invoice's.
        qsizetype UltimoItem = -1;
    };
    // Room for every number of the block at once: the rows are large.
    const qint64 numeros = qint64(valores.value(QStringLiteral("FIM")).toInt()) - valores.value(QStringLiteral("INICIO")).toInt() + 1;
    const size_t previstas = size_t(std::clamp<qint64>(numeros, 1, kNotasPorBlocoItens));
    std::vector<Nota> notas;
    notas.reserve(previstas);
    {
        TnLeituraGuardada leitura(con, sqlNotas, valores);
        if (!leitores[0]) leitores[0] = std::make_unique<TnLeitorItensRps>(leitura.Colunas(), campos);
        const TnLeitorItensRps& leitor = *leitores[0];
        TnLinhasConsulta& fonte = leitura.Linhas();
        while (fonte.Proxima()) {
            Nota& n = notas.emplace_back(Nota{VarToIntDef(fonte.Valor(0), 0), {}, QVector<QVariant>(nCampos)});
            leitor.Ler(fonte, n.Item, n.Valores);
        }
    }
    TnItensLidos lidos;
    std::vector<qint64> sequencias; // of each item read, beside its number
    lidos.Linhas.reserve(notas.size());
    lidos.Itens.reserve(qsizetype(notas.size()));
    lidos.Numeros.reserve(notas.size());
    sequencias.reserve(notas.size());
    {
        TnLeituraGuardada leitura(con, sqlItens, valores);
        if (!leitores[1]) leitores[1] = std::make_unique<TnLeitorItensRps>(leitura.Colunas(), campos);
        const TnLeitorItensRps& leitor = *leitores[1];
        const int colunaNumero = int(leitura.Colunas().size()) - 2;
        const int colunaSequencia = colunaNumero + 1;
        TnLinhasConsulta& fonte = leitura.Linhas();
        while (fonte.Proxima()) {
            const int numero = VarToIntDef(fonte.Valor(colunaNumero), 0);
            const auto nota = std::lower_bound(notas.begin(), notas.end(), numero,
                                               [](const Nota& n, int numero) { return n.Numero < numero; });
            // An item whose invoice is not among them (written meanwhile) is not the block's.
            if (nota == notas.end() || nota->Numero != numero) continue;
            if (nota->UltimoItem < 0) {
                lidos.Linhas.push_back(std::move(nota->Valores));
                lidos.Itens.append(std::move(nota->Item));
            } else {
                QVector<QVariant> anterior = lidos.Linhas[size_t(nota->UltimoItem)];
                TnItemRps itemAnterior = lidos.Itens.at(nota->UltimoItem);
                lidos.Linhas.push_back(std::move(anterior));
                lidos.Itens.append(std::move(itemAnterior));
            }
            nota->UltimoItem = lidos.Itens.size() - 1;
            QVector<QVariant>& v = lidos.Linhas.back();
            TnItemRps& item = lidos.Itens.last();
            leitor.Ler(fonte, item, v);
            lidos.Numeros.push_back(numero);
            sequencias.push_back(fonte.Valor(colunaSequencia).toLongLong());
        }
    }
    const auto antes = [&lidos, &sequencias](size_t a, size_t b) {
        return std::pair(lidos.Numeros[a], sequencias[a]) < std::pair(lidos.Numeros[b], sequencias[b]);
    };
    std::vector<size_t> ordem(sequencias.size());
    for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
    if (std::is_sorted(ordem.cbegin(), ordem.cend(), antes)) return lidos;
    std::stable_sort(ordem.begin(), ordem.end(), antes);
    TnItensLidos r;
    r.Linhas.reserve(ordem.size());
    r.Itens.reserve(qsizetype(ordem.size()));
    r.Numeros.reserve(ordem.size());
    for (size_t i : ordem) {
        r.Linhas.push_back(std::move(lidos.Linhas[i]));
        r.Itens.append(std::move(lidos.Itens[qsizetype(i)]));
        r.Numeros.push_back(lidos.Numeros[i]);
    }
    return r;
}
} // namespace

void TTarvoGerarArqRPS::AbrirCursorItensNota(int ACodigoEscrit, const QString& ASerie, int ANumero)
{
    // The invoices come in the order of their numbers: the items of a block
    // of the range's next invoices are read at once, and each invoice takes
    // its own from them. An invoice asked for again, out of order or outside
    // the block reads its items anew.
    const bool noBloco = FModeloItens && ACodigoEscrit == FBlocoEscrit && ASerie == FBlocoSerie
                         && ANumero > FBlocoUltimoNumero && ANumero <= FBlocoFim;
    if (!noBloco) {
        int fim = ANumero;
        if (ACodigoEscrit == FFaixaEscrit && ASerie == FFaixaSerie && ANumero >= FFaixaInicio && ANumero <= FFaixaFim)
            fim = int(std::min<qint64>(qint64(ANumero) + kNotasPorBlocoItens - 1, FFaixaFim));
        lerBlocoItens(ACodigoEscrit, ASerie, ANumero, fim);
    }
    FBlocoUltimoNumero = ANumero;
    // Items in the order they were written (SEQSERVNOTAITEM), the same on
    // every engine: the last line of the itemised discrimination takes the
    // rounding of the deductions.
    const int total = int(FNumerosBloco.size());
    while (FPosicaoBloco < total && FNumerosBloco[size_t(FPosicaoBloco)] < ANumero) ++FPosicaoBloco;
    std::vector<QVector<QVariant>> linhas;
    FItens.clear();
    for (; FPosicaoBloco < total && FNumerosBloco[size_t(FPosicaoBloco)] == ANumero; ++FPosicaoBloco) {
        QVector<QVariant> v = std::move(FLinhasBloco[size_t(FPosicaoBloco)]);
        v.remove(FModeloItens->ColunaNumero);
        linhas.push_back(std::move(v));
        // Taken once: an invoice asked for again reads its items anew.
        FItens.append(std::move(FItensBloco[FPosicaoBloco]));
    }
    curSERVICONOTAITEM->nCarregar(std::move(linhas));
}

void TTarvoGerarArqRPS::lerBlocoItens(int ACodigoEscrit, const QString& ASerie, int AInicio, int AFim)
{
    const QVariantMap valores{{QStringLiteral("ESCRIT"), ACodigoEscrit}, {QStringLiteral("SERIE"), ASerie},
                              {QStringLiteral("INICIO"), AInicio}, {QStringLiteral("FIM"), AFim}};
    if (!FModeloItens) {
        static const QString sql = QStringLiteral("SELECT ") + SqlColunasItemRps() + QStringLiteral(", SERVICONOTAITEM.NUMERONS AS ")
                                   + QLatin1String(kNumeroNotaBloco) + QStringLiteral(" ") + QLatin1String(kFromItens)
                                   + QStringLiteral("ORDER BY SERVICONOTAITEM.NUMERONS, SERVICONOTAITEM.SEQSERVNOTAITEM");
        FModeloItens = guardadoDaConexao<TnModeloItensRps>(sql);
        if (!FModeloItens->Campos) {
            auto ds = std::make_unique<TnClientDataSet>();
            ds->Name = QStringLiteral("curBLOCOITENSRPS");
            ds->ReadOnly = true;
            ds->LogChanges = false;
            ds->CommandText = sql;
            // The dataset opens over the first invoice's items only (the
            // fields are what it is for); the blocks are read as they come.
            QVariantMap primeira = valores;
            primeira.insert(QStringLiteral("FIM"), AInicio);
            ds->Params = primeira;
            DefinirExpressoesItemRps(*ds);
            ds->Open();
            ds->nCarregar({});
            FModeloItens->ColunaNumero = ds->FieldIndex(QLatin1String(kNumeroNotaBloco));
            FModeloItens->Campos = std::move(ds);
        }
    }
    // The fields of the first read convert the values of every block, which
    // are not loaded into the dataset.
    TnItensLidos lidos = lerLinhasItens(*FModeloItens->Campos, valores, FModeloItens->Leitores);
    FLinhasBloco = std::move(lidos.Linhas);
    FItensBloco = std::move(lidos.Itens);
    FNumerosBloco = std::move(lidos.Numeros);
    FBlocoEscrit = ACodigoEscrit;
    FBlocoSerie = ASerie;
    FBlocoFim = AFim;
    FBlocoUltimoNumero = AInicio - 1;
    FPosicaoBloco = 0;
    // The cursor of one invoice's items: the block's columns but its number.
    if (!curSERVICONOTAITEM) {
        curSERVICONOTAITEM = new TnClientDataSet();
        curSERVICONOTAITEM->Name = QStringLiteral("curSERVICONOTAITEM");
        curSERVICONOTAITEM->ReadOnly = true;
        curSERVICONOTAITEM->LogChanges = false;
        const TnClientDataSet& campos = *FModeloItens->Campos;
        for (int c = 0; c < campos.FieldCount(); ++c) {
            if (c == FModeloItens->ColunaNumero) continue;
            const TnField* f = campos.Field(c);
            curSERVICONOTAITEM->AddField(f->FieldName(), f->DataType(), f->Size(), f->Precision());
        }
        curSERVICONOTAITEM->CreateDataSet();
    }
}

void TTarvoGerarArqRPS::DestruirCursores()
{
    for (TnClientDataSet** c : {&curCFGESCRITORIO, &CurCONDICAOPAGAMENTO, &curSERVICONOTAITEM, &curSERVICONOTACOMPLEM,
                                &FCdsExcecaoIss})
        if (*c) nDMSQLDataSet().DestruirSQL(*c);
    FBlocosNotas.reset();
    FBlocosComplementos.reset();
    FModeloItens.reset();
    FItens.clear();
    FParcelas.clear();
    FItensBloco.clear();
    FLinhasBloco.clear();
    FNumerosBloco.clear();
    FPosicaoBloco = 0;
    FFaixaEscrit = 0;
    FFaixaSerie.clear();
}

// ==== values, taxes and discrimination texts

Decimal TTarvoGerarArqRPS::PegarAliquota()
{
    const Decimal aliqNota = Nota().AliqIss.Valor;
    if (aliqNota > Decimal(0)) return aliqNota;
    const Decimal aliqRetido = Nota().AliqIssRetido.Valor;
    if (aliqRetido > Decimal(0)) return aliqRetido;
    // The client's exception is read only for an invoice without a rate of its own.
    QString codigoMunicipal;
    Decimal aliquotaExcecao;
    PegarCamposExcecaoIss(FParCodigoEscrit, Nota().CodigoCliente.Valor, codigoMunicipal, aliquotaExcecao);
    if (aliquotaExcecao > Decimal(0)) return aliquotaExcecao;
    return FCfgEscritorio.AliquotaIssPadrao;
}

void TTarvoGerarArqRPS::PegarCamposExcecaoIss(int ACodigoEscrit, int ACodigoCliente, QString& ACodigoMunicipal,
                                              Decimal& AAliquotaExcecaoIss)
{
    ACodigoMunicipal.clear();
    AAliquotaExcecaoIss = Decimal();
    const QVariantList valores{ACodigoCliente, ACodigoEscrit};
    if (FCdsExcecaoIss) {
        nDMSQLDataSet().RefreshSQL(FCdsExcecaoIss, valores);
    } else {
        FCdsExcecaoIss = nDMSQLDataSet().ExecutarSQL(
            QStringLiteral("SELECT EI.CODIGOMUNICIPAL,EI.ALIQISS ,EI.CFGVALORMINIMOISSRETIDO  "
                           "FROM SERVICOCONTRATOEXCECAOISS SCEI  "
                           "INNER JOIN EXCECAOISS EI ON SCEI.CODIGOEXCECAOISS = EI.CODIGOEXCECAOISS  "
                           "WHERE  SCEI.CODIGOCLIENTE = ? AND SCEI.CODIGOESCRIT = ?  "
                           "AND EI.CODIGOMUNICIPAL IS NOT NULL "
                           "ORDER BY EI.CODIGOEXCECAOISS"),
            valores);
        FCdsExcecaoIss->Name = QStringLiteral("FCdsExcecaoIss");
    }
    if (FCdsExcecaoIss->IsEmpty()) return;
    FCdsExcecaoIss->First();
    ACodigoMunicipal = FCdsExcecaoIss->FieldByName(campos::EXCECAOISS::CODIGOMUNICIPAL)->AsString();
    AAliquotaExcecaoIss = VarToIntDef(FCdsExcecaoIss->FieldByName(campos::EXCECAOISS::CFGVALORMINIMOISSRETIDO)->Value(), 0) == 1
                              ? FCfgEscritorio.AliquotaIssPadrao
                              : numero(FCdsExcecaoIss->FieldByName(campos::EXCECAOISS::ALIQISS)->Value());
}

Decimal TTarvoGerarArqRPS::PegarAliquotaIssPadraoEscrit(int ACodigoEscrit)
{
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("SELECT ALIQUOTAISSPADRAO, COALESCE((ALIQISS), 0) FROM CFGESCRITORIO WHERE CODIGOESCRIT = ?"),
        {ACodigoEscrit});
    if (!q.next()) return Decimal();
    return q.value(0).isNull() ? numero(q.value(1)) : numero(q.value(0));
}

void TTarvoGerarArqRPS::CarregarAliquotaISSPadrao()
{
    FAliquotaISSPadrao = PegarAliquotaIssPadraoEscrit(paramInteiro(*this, "pCodigoEscrit"));
}

bool TTarvoGerarArqRPS::PegarDeduzirRessarcimentosEscrit(int ACodigoEscrit)
{
    return VarToIntDef(PegarValorCampo(campos::CFGESCRITORIO::Tabela, campos::CFGESCRITORIO::DEDUZIRRESSARCIMENTOS,
                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {ACodigoEscrit})),
                       0)
           == 1;
}

bool TTarvoGerarArqRPS::PegarSomarDescontosEscrit(int ACodigoEscrit)
{
    return VarToIntDef(PegarValorCampo(campos::CFGESCRITORIO::Tabela, campos::CFGESCRITORIO::SOMARDESCONTOS,
                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {ACodigoEscrit})),
                       0)
           == 1;
}

QString TTarvoGerarArqRPS::PegarTemIssRetido(const QString& AValorSim, const QString& AValorNao)
{
    return Item().ValorIssRetido.Valor > Decimal(0) ? AValorSim : AValorNao;
}

Decimal TTarvoGerarArqRPS::PegarValorIss()
{
    return Item().ValorIss.Valor + Item().ValorIssRetido.Valor;
}

Decimal TTarvoGerarArqRPS::CalcularTotalServicosPorTipo(int ATipoServico)
{
    Decimal total;
    if (!curSERVICONOTAITEM) return total;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next())
        if (Item().TipoServico.Valor == ATipoServico) total += Item().ValorTotal.Valor;
    return total;
}

Decimal TTarvoGerarArqRPS::CalcularTotalDeducoesNota()
{
    Decimal total;
    if (!curSERVICONOTAITEM) return total;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
        const int tipo = Item().TipoServico.Valor;
        if (tipo == -1 || (tipo == -2 && !FSomarDescontos)) total += Item().ValorTotal.Valor;
    }
    return total;
}

Decimal TTarvoGerarArqRPS::CalcularValorTotalNota()
{
    Decimal total = Nota().ValorBruto.Valor;
    if (FCfgEscritorio.DeduzirRessarcimentos) total -= CalcularTotalServicosPorTipo(2);
    if (FCfgEscritorio.SomarTroco) total += CalcularTotalServicosPorTipo(-2);
    return total;
}

Decimal TTarvoGerarArqRPS::CalcularValorBruto()
{
    Decimal valor = Nota().ValorServico.Valor;
    if (!TnSistemasNfse::Sistema(PegarSistemaNFSe()).ValorBrutoLiquidoDeDeducoes) return valor;
    if (FCfgEscritorio.DeduzirRessarcimentos) valor -= CalcularTotalServicosPorTipo(2);
    if (FCfgEscritorio.SomarTroco) valor += CalcularTotalServicosPorTipo(-2);
    return valor - CalcularTotalServicosPorTipo(-1);
}

namespace {
// The invoices whose first due dates one read of the run's range brings.
constexpr int kNotasPorBlocoVencimentos = 256;
} // namespace

QDate TTarvoGerarArqRPS::PegarDataVencimentoNF(int ACodigoEscrit, int ANumeroNS, const QString& ASerieNS)
{
    auto& con = nDMConexao();
    // An invoice of the run's range: the first due date of each invoice of a
    // block of its numbers is read at once, the next ones answered from it.
    if (ACodigoEscrit == FFaixaEscrit && ASerieNS == FFaixaSerie && ANumeroNS >= FFaixaInicio
        && ANumeroNS <= FFaixaFim) {
        if (ANumeroNS < FVencimentosInicio || ANumeroNS > FVencimentosFim) {
            const int fim = int(std::min<qint64>(qint64(ANumeroNS) + kNotasPorBlocoVencimentos - 1, FFaixaFim));
            FVencimentos.clear();
            QSqlQuery q = con.ExecutarGuardado(
                QStringLiteral("SELECT NUMERONS, MIN(DATAVCTOCR) FROM CONTARECEBER WHERE CODIGOESCRIT = ? "
                               "AND SERIENS = ? AND NUMERONS BETWEEN ? AND ? AND DATAVCTOCR IS NOT NULL "
                               "GROUP BY NUMERONS"),
                {ACodigoEscrit, ASerieNS, ANumeroNS, fim});
            while (q.next()) FVencimentos.insert(VarToIntDef(q.value(0), 0), tarvo_datas::dataDe(q.value(1)));
            q.finish();
            FVencimentosInicio = ANumeroNS;
            FVencimentosFim = fim;
        }
        return FVencimentos.value(ANumeroNS);
    }
    // Asked for one invoice: the statement is kept prepared for the
    // connection's open and finished before it is asked again.
    QSqlQuery q = con.ExecutarGuardado(
        QStringLiteral("SELECT DATAVCTOCR FROM CONTARECEBER WHERE CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ? "
                       "AND DATAVCTOCR IS NOT NULL ORDER BY DATAVCTOCR LIMIT 1"),
        {ACodigoEscrit, ASerieNS, ANumeroNS});
    const bool achou = q.next();
    const QVariant v = achou ? q.value(0) : QVariant();
    q.finish();
    return achou ? tarvo_datas::dataDe(v) : QDate();
}

void TTarvoGerarArqRPS::PegarDatasInicialFinalNF(QDate& ADataInicial, QDate& ADataFinal)
{
    if (!curCFGESCRITORIO || curCFGESCRITORIO->IsEmpty()) return;
    // The dates come with the cursor's keys: no invoice row is read for them.
    const int coluna = curCFGESCRITORIO->FieldIndex(QStringLiteral("DATAEMISSAONS"));
    const TnField& campo = *curCFGESCRITORIO->Field(coluna);
    for (int i = 0, n = curCFGESCRITORIO->RecordCount(); i < n; ++i) {
        // The day alone: no date-time in local time made for it.
        const QDate d = campo.nData(curCFGESCRITORIO->ValorNaLinha(i, coluna));
        if (i == 0 || d < ADataInicial) ADataInicial = d;
        if (i == 0 || d > ADataFinal) ADataFinal = d;
    }
}

namespace {
// "<description><amount><break>" appended to `r` for an amount above zero.
template <class T>
void acrescentarValor(T& r, QStringView descricao, const TnValorRps<Decimal>& valor, QStringView quebra)
{
    if (valor.Nulo || valor.Valor.sign() <= 0) return;
    r += descricao;
    acrescentarDinheiroBR(r, valor.Valor);
    r += quebra;
}

// `s` appended to `r` as the discrimination takes a text: a CR LF made a CR
// alone, the control characters other than line breaks and tabs blanks.
template <class T>
void acrescentarTextoLimpo(T& r, QStringView s)
{
    const char16_t* const u = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && u[i] >= 0x20) ++i;
    // Most texts have nothing to change: appended as they are.
    r.append(s.left(i));
    for (; i < n; ++i) {
        const char16_t c = u[i];
        if (c == u'\r') {
            r += u'\r';
            if (i + 1 < n && u[i + 1] == u'\n') ++i;
        } else if (c >= 0x20 || c == u'\n' || c == u'\t') {
            r += QChar(c);
        } else {
            // Any other control character (a NUL among them) a blank.
            r += u' ';
        }
    }
}

// The line of item `i` appended to `r` when its type shows in the total:
// ended by CR LF, or, for the discrimination itself, by a CR with the
// item's texts cleaned as acrescentarTextoLimpo does.
template <class T>
void acrescentarLinhaDoItem(T& r, const TnItemRps& i, const TCfgEscritorio& cfg, bool discriminacao)
{
    const int tipo = i.TipoServico.Valor;
    const bool entra = tipo == 1 || tipo == -1 || (tipo == -2 && !cfg.SomarTroco) || (tipo == 2 && !cfg.DeduzirRessarcimentos);
    if (!entra) return;
    const auto texto = [&r, discriminacao](const TnValorRps<QString>& t) {
        if (t.Nulo) return;
        if (discriminacao) acrescentarTextoLimpo(r, t.Valor);
        else r += t.Valor;
    };
    if (!i.CodigoServico.Nulo) acrescentarInteiro(r, i.CodigoServico.Valor);
    r += u" - ";
    texto(i.DescrServico);
    r += u' ';
    texto(i.Observacao);
    r += u" - R$ ";
    acrescentarDinheiroBR(r, i.ValorTotal.Valor);
    if (discriminacao) r += u'\r';
    else r += kCRLF;
}

// The retention lines of the invoice of the current item, a blank line
// and, for an invoice in instalments with a receivable, its due date,
// appended to `r`, each line ended by `quebra`.
template <class T>
void acrescentarRetencoesEVencimento(TTarvoGerarArqRPS& g, T& r, QStringView quebra)
{
    const TnItemRps& i = g.Item();
    acrescentarValor(r, u"Retenção IRRF: R$ ", i.ValorIrrf, quebra);
    acrescentarValor(r, u"Retenção CSLL: R$ ", i.ValorCsll, quebra);
    acrescentarValor(r, u"Retenção PIS: R$ ", i.ValorPis, quebra);
    acrescentarValor(r, u"Retenção COFINS: R$ ", i.ValorCofins, quebra);
    acrescentarValor(r, u"Retenção INSS: R$ ", i.ValorInss, quebra);
    acrescentarValor(r, u"Retenção ISS: R$ ", i.ValorIssRetido, quebra);
    r += quebra;
    if (i.VistaPrazo.Valor == 2) {
        const QDate vcto = g.PegarDataVencimentoNF(g.FParCodigoEscrit, g.Nota().Numero.Valor, g.FParSerieNF);
        if (vcto.isValid()) {
            r += u"Vencimento: ";
            r += FormatarData(vcto);
            r += quebra;
        }
    }
}
} // namespace

QString TTarvoGerarArqRPS::MontarDiscriminacao()
{
    // The services' lines and the retentions (or the office's standard
    // description), then the invoice's observation and the run's: each
    // trimmed, the last two left out when empty, one line break between
    // them. A line break is a CR alone, and the control characters go.
    TnTextoMontado r;
    qsizetype inicio = 0;
    if (FCfgEscritorio.DescrPadraoServicos.isEmpty()) {
        if (curSERVICONOTAITEM)
            for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next())
                acrescentarLinhaDoItem(r, Item(), FCfgEscritorio, true);
        acrescentarRetencoesEVencimento(*this, r, u"\r");
        // Its ends are the lines' own text, whatever the items hold.
        const QStringView tudo = r.Vista();
        const QStringView aparado = tudo.trimmed();
        inicio = aparado.data() - tudo.data();
        r.Truncar(inicio + aparado.size());
    } else {
        acrescentarTextoLimpo(r, QStringView(FCfgEscritorio.DescrPadraoServicos).trimmed());
    }
    const TnValorRps<QString>& observacao = Nota().Observacao;
    for (QStringView s : {observacao.Nulo ? QStringView() : QStringView(observacao.Valor), QStringView(FParObservacao)}) {
        s = s.trimmed();
        if (s.isEmpty()) continue;
        r += u'\r';
        acrescentarTextoLimpo(r, s);
    }
    const QStringView texto = r.Vista().mid(inicio);
    return texto.isEmpty() ? LimparString(QString()) : texto.toString();
}

QString TTarvoGerarArqRPS::linhasDosServicos()
{
    QString linhas;
    if (!curSERVICONOTAITEM) return linhas;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next())
        acrescentarLinhaServico(linhas, Item());
    return linhas;
}

void TTarvoGerarArqRPS::acrescentarLinhaServico(QString& r, const TnItemRps& i) const
{
    acrescentarLinhaDoItem(r, i, FCfgEscritorio, false);
}

QString TTarvoGerarArqRPS::LinhaServicoDiscriminacao(const TnItemRps& i) const
{
    QString r;
    acrescentarLinhaServico(r, i);
    return r;
}

QString TTarvoGerarArqRPS::RetencoesEVencimento()
{
    QString r;
    acrescentarRetencoesEVencimento(*this, r, kCRLF);
    return r;
}

QString TTarvoGerarArqRPS::MontarDescrVencimentoObs()
{
    QString r;
    if (curSERVICONOTAITEM && !curSERVICONOTAITEM->IsEmpty()) curSERVICONOTAITEM->Last();
    if (Item().VistaPrazo.Valor == 2) {
        const QDate vcto = PegarDataVencimentoNF(FParCodigoEscrit, Nota().Numero.Valor, FParSerieNF);
        if (vcto.isValid()) r += QStringLiteral("Vencimento:") + FormatarData(vcto) + kCRLF;
    }
    const bool temObservacao = !Nota().Observacao.Nulo;
    if (temObservacao) r += Nota().Observacao.Valor;
    if (!FParObservacao.trimmed().isEmpty()) r += (temObservacao ? QStringLiteral(" ") : QString()) + FParObservacao;
    return r;
}

bool TTarvoGerarArqRPS::ServicoEntraNaDiscriminacao()
{
    const int tipo = Item().TipoServico.Valor;
    if (tipo == 1) return true;
    if (VarToIntDef(Nota().DeduzirRessarcimentos.Texto(), 0) != 0) return false;
    return tipo == 2;
}

TnItemDiscriminacaoArray TTarvoGerarArqRPS::GerarItensDiscriminacao()
{
    FCodigoMunicipalLinhas = PegarCodigoMunicipal(false);
    const Decimal deducoes = CalcularTotalDeducoesNota();
    FAtividadeCnaeLinhas = TnSistemasNfse::Sistema(PegarSistemaNFSe()).CodigoMunicipalAtividadeCnae;
    if (!curSERVICONOTAITEM) return {};
    const QString descrPadrao = Nota().DescrPadraoServicos.Texto();
    if (!descrPadrao.isEmpty()) return {linhaDescricaoPadrao(descrPadrao, deducoes)};
    return linhasPorServico(deducoes);
}

// The codes of a line, from its item: the municipal code of the invoice,
// or the activity and CNAE of the item's "activity|CNAE" code.
void TTarvoGerarArqRPS::completarCodigosLinha(TnItemDiscriminacao& linha, const TnItemRps& item)
{
    if (!FAtividadeCnaeLinhas) {
        linha.ItemListaServico = FCodigoMunicipalLinhas;
        return;
    }
    const QString codigo = item.CodigoMunicipal.Texto();
    if (codigo.contains(u'|')) {
        const QStringList partes = codigo.split(u'|');
        linha.CodigoAtividade = LimparStrToInteger(partes.at(0), QStringLiteral("0")).toInt();
        linha.IdCNAE = LimparStrToInteger(partes.at(1), QStringLiteral("0")).toInt();
        return;
    }
    Msg(ntMsgAviso, QStringLiteral("O Código Municipal do serviço ") + item.CodigoServico.Texto() + QStringLiteral(" (")
                        + item.DescrServico.Texto() + QStringLiteral(") ")
                        + QStringLiteral("precisa ter o seguinte formato: Código da Atividade Federal|Identificador CNAE"));
    FOcorreramErros = true;
}

// The office's standard description as the one line: the value of the
// services the discrimination shows, the deductions as its discount, the
// codes of the first item.
TnItemDiscriminacao TTarvoGerarArqRPS::linhaDescricaoPadrao(const QString& descricao, const Decimal& deducoes)
{
    TnItemDiscriminacao linha;
    linha.DescricaoServico = descricao;
    linha.Descricao = descricao;
    linha.Quantidade = Decimal(1);
    linha.ValorUnitario = Decimal();
    const bool quantidadeDoItem =
        TnSistemasNfse::Sistema(SistemaNfseDoEscritorio()).QuantidadeNaDescricaoPadrao;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
        if (ServicoEntraNaDiscriminacao()) {
            linha.ValorUnitario += Item().ValorTotal.Valor;
            if (quantidadeDoItem) linha.Quantidade = Item().Quantidade.Valor;
        }
        linha.BaseIss = Item().BaseIss.Valor;
    }
    linha.DescontoIncondicionado = deducoes;
    linha.ValorUnitarioDescontado = linha.ValorUnitario - linha.DescontoIncondicionado;
    curSERVICONOTAITEM->First();
    completarCodigosLinha(linha, Item());
    return linha;
}

// One line per service the discrimination shows, the deductions shared out
// by value (the last line takes what the rounding left).
TnItemDiscriminacaoArray TTarvoGerarArqRPS::linhasPorServico(const Decimal& deducoes)
{
    TnItemDiscriminacaoArray itens;
    Decimal total;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next())
        if (ServicoEntraNaDiscriminacao()) total += Item().ValorTotal.Valor;
    Decimal somaDescontos;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
        if (!ServicoEntraNaDiscriminacao()) continue;
        const TnItemRps& i = Item();
        TnItemDiscriminacao linha;
        linha.DescricaoServico = i.DescrServico.Texto();
        // Made once in room for the whole text.
        const QString codigo = i.CodigoServico.Texto(), observacao = i.Observacao.Texto();
        linha.Descricao.reserve(codigo.size() + linha.DescricaoServico.size() + observacao.size() + 4);
        linha.Descricao.append(codigo).append(QLatin1String(" - ")).append(linha.DescricaoServico);
        linha.Descricao.append(u' ').append(observacao);
        linha.Quantidade = i.Quantidade.Valor;
        linha.ValorUnitario = i.ValorUnitario.Valor;
        // A total of 0 shares nothing out here: the whole deduction goes to
        // the last line below, so the discounts still add up to it.
        linha.DescontoIncondicionado = total.isZero() ? Decimal() : RoundValor(deducoes * (i.ValorTotal.Valor / total), 2);
        // A quantity of 0 is taken as one unit.
        const Decimal quantidade = linha.Quantidade.isZero() ? Decimal(1) : linha.Quantidade;
        linha.ValorUnitarioDescontado = (linha.ValorUnitario * quantidade - linha.DescontoIncondicionado) / quantidade;
        somaDescontos += linha.DescontoIncondicionado;
        completarCodigosLinha(linha, i);
        itens.append(linha);
    }
    if (!itens.isEmpty()) itens.last().DescontoIncondicionado += RoundValor(deducoes - somaDescontos, 2);
    return itens;
}

QString TTarvoGerarArqRPS::VerificaGeraValor(const QString& ADescrisao, TnField* AField, const QString& ACaractereQuebra)
{
    if (!AField || AField->IsNull()) return QString();
    const Decimal v = numero(AField->Value());
    if (v <= Decimal(0)) return QString();
    return ADescrisao + dinheiroBR(v) + ACaractereQuebra;
}

QString TTarvoGerarArqRPS::VerificaGeraValor(const QString& ADescrisao, const TnValorRps<Decimal>& AValor,
                                             const QString& ACaractereQuebra)
{
    QString r;
    acrescentarValor(r, ADescrisao, AValor, ACaractereQuebra);
    return r;
}

QString TTarvoGerarArqRPS::VerificarGerarValor(const QString& ADescr, const Decimal& AValor)
{
    if (AValor <= Decimal(0)) return QString();
    return ADescr + QStringLiteral(": R$ ") + IntFormatFloat(AValor, 2) + kCRLF;
}

QString TTarvoGerarArqRPS::IntFormatFloat(const Decimal& Value, int ANroCasas)
{
    return TnNfseUtils::IntFormatFloat(Value, ANroCasas);
}

QString TTarvoGerarArqRPS::IntFormatFloatForcarZerado(const Decimal& AValor)
{
    return AValor.isZero() ? QStringLiteral("{sub}") : IntFormatFloat(AValor, 2);
}

QString TTarvoGerarArqRPS::ForcarTag(const QVariant& AValor)
{
    return QStringLiteral("{exc}") + AValor.toString() + QStringLiteral("{/exc}");
}

// ==== lot number, lot protocol and exchange files

void TTarvoGerarArqRPS::TomarNumeroLote()
{
    const int escrit = paramInteiro(*this, "pCodigoEscrit");
    int lote = Param(QStringLiteral("pLote")).GetAsInteger();
    TnTransacaoScope transacao;
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CFGESCRITORIO"), QStringLiteral("NUMEROLOTE"), escrit);
    const int usado = VarToIntDef(PegarValorCampo(campos::CFGESCRITORIO::Tabela, campos::CFGESCRITORIO::NUMEROLOTE,
                                                  TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit})),
                                  0);
    if (lote <= usado) {
        Msg(ntMsgAviso, QStringLiteral("O lote RPS nº %1 já foi usado pelo escritório %2 (último lote: %3); "
                                       "este lote será o nº %4.")
                            .arg(lote)
                            .arg(escrit)
                            .arg(usado)
                            .arg(usado + 1));
        lote = usado + 1;
    }
    FNumeroLote = QString::number(lote);
    FParLote = lote;
    Param(QStringLiteral("pLote")).SetValue(lote);
    GravaLoteBanco();
    transacao.Commit();
}

void TTarvoGerarArqRPS::IncrementarNumeroLote()
{
    bool ok = false;
    qint64 numero = FNumeroLote.trimmed().toLongLong(&ok);
    if (!ok) throw EnException(QStringLiteral("\"%1\" não é um número de lote válido.").arg(FNumeroLote));
    if (TnSistemasNfse::Sistema(FSistemaNFSe).NumeroLotePorRps && FParNumNotaFinal - FParNumNotaInicio > 0)
        numero += FParNumNotaFinal - FParNumNotaInicio;
    FNumeroLote = QString::number(numero);
    GravaLoteBanco();
    FNumeroLote = QString::number(numero + 1);
}

void TTarvoGerarArqRPS::GravaLoteBanco()
{
    bool ok = false;
    const qint64 numero = FNumeroLote.trimmed().toLongLong(&ok);
    if (!ok) throw EnException(QStringLiteral("\"%1\" não é um número de lote válido.").arg(FNumeroLote));
    const int escrit = paramInteiro(*this, "pCodigoEscrit");
    // Under the office's lock, so that the numbers of two desktops follow
    // one another.
    TnTransacaoScope transacao;
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CFGESCRITORIO"), QStringLiteral("NUMEROLOTE"), escrit);
    ExecutarSQLDireto(QStringLiteral("UPDATE CFGESCRITORIO SET NUMEROLOTE = ? WHERE CODIGOESCRIT = ?"), {numero, escrit});
    transacao.Commit();
}

QString TTarvoGerarArqRPS::InserirLoteRPSProtocolo()
{
    // The database's current date and time, the same expression on every engine.
    return QStringLiteral(
        "INSERT INTO LOTERPSPROTOCOLO (CODIGOESCRIT, NUMEROLOTERPS, PROTOCOLORECEB, DATAEMISSAO, SERIERPSORIGINAL, "
        "STATUS, NUMERONSINICIO, NUMERONSFIM ) VALUES (:pCODIGOESCRIT, :pNUMEROLOTERPS, :pPROTOCOLORECEB, "
        "CURRENT_TIMESTAMP, :pSERIERPS, :pSTATUS, :pNUMERONSINICIO, :pNUMERONSFIM )");
}

void TTarvoGerarArqRPS::GravarLoteRPSProtocolo(const QString& AProtocolo, int ANumeroLote)
{
    GravarLoteRPSProtocoloSituacao(AProtocolo, ANumeroLote, QStringLiteral("2"), FParNumNotaInicio, FParNumNotaFinal);
}

void TTarvoGerarArqRPS::GravarLoteRPSProtocoloSituacao(const QString& AProtocolo, int ANumeroLote, const QString& AStatus,
                                               int ANumeroInicio, int ANumeroFim)
{
    const QVariantMap valores{{QStringLiteral("pCODIGOESCRIT"), FParCodigoEscrit},
                              {QStringLiteral("pNUMEROLOTERPS"), ANumeroLote},
                              {QStringLiteral("pPROTOCOLORECEB"), AProtocolo},
                              {QStringLiteral("pSERIERPS"), FParSerieNF},
                              {QStringLiteral("pSTATUS"), AStatus},
                              {QStringLiteral("pNUMERONSINICIO"), ANumeroInicio},
                              {QStringLiteral("pNUMERONSFIM"), ANumeroFim}};
    TnTransacaoScope transacao;
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("LOTERPSPROTOCOLO"), QStringLiteral("NUMEROLOTERPS"), FParCodigoEscrit);
    const QVariant anterior = PegarValorCampo(
        QStringLiteral("LOTERPSPROTOCOLO"), QStringLiteral("PROTOCOLORECEB"),
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND NUMEROLOTERPS = ?"), {FParCodigoEscrit, ANumeroLote}));
    if (anterior.isNull()) {
        nDMSQLDataSet().ExecutarSQLDireto(InserirLoteRPSProtocolo(), valores);
    } else {
        // The municipality accepted the lot again: its row takes the new protocol.
        nDMSQLDataSet().ExecutarSQLDireto(
            QStringLiteral("UPDATE LOTERPSPROTOCOLO SET PROTOCOLORECEB = :pPROTOCOLORECEB, DATAEMISSAO = CURRENT_TIMESTAMP, "
                           "SERIERPSORIGINAL = :pSERIERPS, STATUS = :pSTATUS, NUMERONSINICIO = :pNUMERONSINICIO, "
                           "NUMERONSFIM = :pNUMERONSFIM WHERE CODIGOESCRIT = :pCODIGOESCRIT AND NUMEROLOTERPS = :pNUMEROLOTERPS"),
            valores);
        Msg(ntMsgAviso, QStringLiteral("O lote RPS nº %1 já tinha o protocolo %2, substituído pelo protocolo %3.")
                            .arg(ANumeroLote)
                            .arg(anterior.toString().trimmed(), AProtocolo));
    }
    transacao.Commit();
}

QString TTarvoGerarArqRPS::ArrumarBarraPathArquivo(const QString& APath)
{
    if (APath.isEmpty()) return APath;
    if (APath.endsWith(u'/') || APath.endsWith(QDir::separator())) return APath;
    return APath + QDir::separator();
}

QString TTarvoGerarArqRPS::NomeArquivoTemporal(const QString& ACaminho, const QString& AExtensao, const QString& APrefix)
{
    return QDir(ACaminho).filePath(APrefix + QStringLiteral("_") + Now().toString(QStringLiteral("yyMMddHHmmsszzz"))
                                   + QStringLiteral(".") + AExtensao);
}

QString TTarvoGerarArqRPS::ReservarNomeArquivo(const QString& ANome)
{
    const QFileInfo info(ANome);
    const QString pasta = info.absolutePath();
    const QString base = info.completeBaseName();
    const QString sufixo = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    for (int n = 0;; ++n) {
        const QString candidato = n == 0 ? ANome : QDir(pasta).filePath(base + QStringLiteral("_%1").arg(n) + sufixo);
        // The name is taken by creating the file: another desktop writing at
        // the same moment gets the next one.
        QFile f(candidato);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (f.exists()) continue;
            throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(candidato), f.errorString()));
        }
        return candidato;
    }
}

QString TTarvoGerarArqRPS::gravarSemSobrescrever(const QString& conteudo, const QString& nome)
{
    const QString arquivo = ReservarNomeArquivo(nome);
    // Written in the encoding the text declares (UTF-8 when it declares none).
    TnUtilNFSE::SalvarArquivoComoUTF8(conteudo, arquivo);
    return arquivo;
}

QString TTarvoGerarArqRPS::CriarArquivoNomeTemporal(const QString& AConteudo, const QString& ACaminho,
                                                    const QString& AExtensao, const QString& APrefix, bool ASalvarComoUTF8)
{
    // Both writers write the encoding the text declares: a file never says
    // one encoding and holds another.
    (void)ASalvarComoUTF8;
    return gravarSemSobrescrever(AConteudo, NomeArquivoTemporal(ACaminho, AExtensao, APrefix));
}

QString TTarvoGerarArqRPS::CriarNomeArquivoXML(const QString& AFragmentoNomeArquivo, bool AConcatenarNroLote)
{
    QString fragmento = AFragmentoNomeArquivo;
    if (AConcatenarNroLote) fragmento += QStringLiteral("_") + Param(QStringLiteral("pLote")).GetAsString();
    return QDir(FParPath).filePath(fragmento + QStringLiteral("_") + Now().toString(QStringLiteral("yyMMddHHmmsszzz"))
                                   + QStringLiteral(".xml"));
}

QString TTarvoGerarArqRPS::SalvarArquivoXML(const QString& AConteudo, const QString& ANomeArquivo, bool AConcatenarNroLote)
{
    return gravarSemSobrescrever(AConteudo, CriarNomeArquivoXML(ANomeArquivo, AConcatenarNroLote));
}

QString TTarvoGerarArqRPS::NomearArquivoXML(const QString& AArquivo, const QString& ANomeArquivo, bool AConcatenarNroLote)
{
    const QString arquivo = ReservarNomeArquivo(CriarNomeArquivoXML(ANomeArquivo, AConcatenarNroLote));
    // Over the empty file that holds the name.
    std::error_code erro;
    std::filesystem::rename(std::filesystem::path(AArquivo.toStdU16String()),
                            std::filesystem::path(arquivo.toStdU16String()), erro);
    if (erro) {
        QFile::remove(arquivo);
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(arquivo), QString::fromLocal8Bit(erro.message())));
    }
    return arquivo;
}

// ==== provider and taker data, codes and text utilities

namespace {

QString limpo(const QString& s) { return LimparStrToAlphaNumeric(s, QStringLiteral("0"), false, QString()); }

} // namespace

QString TTarvoGerarArqRPS::PegarInscrFederalEscrit() { return limpo(Nota().InscrFederalEstab.Texto()); }

QString TTarvoGerarArqRPS::PegarRazaoSocialEscrit()
{
    return Nota().NomeEstab.Nulo ? Nota().NomeEscrit.Texto() : Nota().NomeEstab.Texto();
}

QString TTarvoGerarArqRPS::PegarNomeFantasiaEscrit()
{
    return Nota().NomeFantasiaEstab.Nulo ? PegarRazaoSocialEscrit() : Nota().NomeFantasiaEstab.Texto();
}

QString TTarvoGerarArqRPS::PegarCEPPrestador() { return limpo(Nota().CepEstab.Texto()); }

QString TTarvoGerarArqRPS::PegarEmailPrestadorUnico() { return PrimeiroEmail(Nota().EmailEstab.Texto()); }

bool TTarvoGerarArqRPS::ValidarInscrFederal(const QString& AInscricao)
{
    return CNPJValido(AInscricao) || CPFValido(AInscricao);
}

QString TTarvoGerarArqRPS::PegarInscrFederalTomador()
{
    const QString guardado = Nota().TomadorDoc.Texto();
    const QString r = limpo(guardado);
    if (!ValidarInscrFederal(r))
        relatarCliente(QStringLiteral("Cliente ") + Nota().CodigoCliente.Texto()
                       + QStringLiteral(" com CPF/CNPJ inválido:") + guardado);
    return r;
}

QString TTarvoGerarArqRPS::PegarCEPTomador()
{
    const QString guardado = Nota().TomadorCep.Texto();
    const QString r = limpo(guardado);
    if (r.size() != 8)
        relatarCliente(QStringLiteral("Cliente ") + Nota().CodigoCliente.Texto()
                       + QStringLiteral(" com CEP incorreto :") + guardado);
    return r;
}

QString TTarvoGerarArqRPS::PegarEnderTomador(int ATam)
{
    if (Nota().TomadorLogradouro.Nulo)
        relatarCliente(QStringLiteral("Cliente ") + Nota().CodigoCliente.Texto()
                       + QStringLiteral(" não possui LOGRADOURO"));
    return cortar(Nota().TomadorLogradouro.Texto() + QStringLiteral(" ") + Nota().TomadorEndereco.Texto(), ATam);
}

QString TTarvoGerarArqRPS::PegarBairroTomador(int ATam)
{
    const QString bairro = Nota().TomadorBairro.Texto();
    if (bairro.isEmpty())
        relatarCliente(QStringLiteral("Cliente ") + Nota().CodigoCliente.Texto()
                       + QStringLiteral(" com BAIRRO incorreto :") + bairro);
    return cortar(bairro, ATam);
}

QString TTarvoGerarArqRPS::PegarEmailTomador(int ATam)
{
    const QString email = Nota().TomadorEmail.Texto().trimmed();
    if (email.isEmpty())
        relatarCliente(QStringLiteral("Cliente ") + Nota().CodigoCliente.Texto()
                       + QStringLiteral(" não possui E-MAIL"));
    return EmailsAteOLimite(email, ATam > 0 ? ATam : -1);
}

QString TTarvoGerarArqRPS::PegarEmailTomadorUnico()
{
    return VerificarTamanho("Email", PrimeiroEmail(Nota().TomadorEmail.Texto()), 80);
}

int TTarvoGerarArqRPS::PegarCodigoRaisMunicipioTomador()
{
    const TnNotaRps& n = Nota();
    const int rais = n.TomadorCodigoRais.Valor;
    if (rais == 0)
        relatarCliente(QStringLiteral("Município do cliente ") + n.CodigoCliente.Texto() + QStringLiteral(" (")
                       + n.TomadorNomeMunic.Texto() + QStringLiteral(" - ") + n.TomadorUf.Texto()
                       + QStringLiteral(") não possui código RAIS"));
    return rais;
}

QString TTarvoGerarArqRPS::PegarCodigoMunicipal(bool AFormatar)
{
    QString codigo;
    if (curSERVICONOTAITEM) {
        for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
            if (!Item().CodigoMunicipal.Nulo) {
                codigo = Item().CodigoMunicipal.Valor;
                break;
            }
        }
    }
    if (codigo.trimmed().isEmpty()) {
        Decimal aliquota;
        PegarCamposExcecaoIss(FParCodigoEscrit, Nota().CodigoCliente.Valor, codigo, aliquota);
    }
    return AFormatar ? FormatarCodigoMunicipal(codigo) : codigo;
}

QString TTarvoGerarArqRPS::BuscarCodigoMunicipal(Decimal& AAliquotaExcecao)
{
    AAliquotaExcecao = Decimal();
    QString codigo;
    if (!curSERVICONOTAITEM) return codigo;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next())
        if (!Item().CodigoMunicipal.Texto().trimmed().isEmpty()) {
            codigo = Item().CodigoMunicipal.Valor;
            break;
        }
    curSERVICONOTAITEM->First();
    if (!codigo.isEmpty()) return codigo;
    PegarCamposExcecaoIss(FParCodigoEscrit, Nota().CodigoCliente.Valor, codigo, AAliquotaExcecao);
    if (!codigo.isEmpty()) return codigo;
    for (const TnItemRps& item : Itens()) {
        const QVariant c = PegarValorCampo(QStringLiteral("SERVICOESCRIT"), QStringLiteral("CODIGOMUNICIPAL"),
                                           TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"), {item.CodigoServico.Valor}));
        if (!c.isNull()) return c.toString();
    }
    return codigo;
}

QString TTarvoGerarArqRPS::FormatarCodigoMunicipal(const QString& ACodigo)
{
    if (ACodigo.contains(u'.')) return ACodigo;
    if (ACodigo.size() == 2) return ACodigo.left(1) + QStringLiteral(".0") + ACodigo.mid(1);
    if (ACodigo.size() == 3) return ACodigo.left(1) + QStringLiteral(".") + ACodigo.mid(1);
    if (ACodigo.size() == 4) return ACodigo.left(2) + QStringLiteral(".") + ACodigo.mid(2);
    return ACodigo;
}

namespace {

// The digits of `t` appended to `r`.
void acrescentarDigitos(QString& r, QStringView t)
{
    for (const QChar c : t)
        if (c >= u'0' && c <= u'9') r.append(c);
}

// A phone as typed up to its extension ("3333-4444 ramal 21", "r. 21",
// "ext 21", "x21", "3333-4444/21"): the extension is not part of the number.
QStringView semRamal(QStringView fone)
{
    static const QRegularExpression marca(QStringLiteral("ramal|ram\\.|\\br\\s*\\.|\\br\\s*\\d|ext|\\bx|x\\s*\\d|/|#"),
                                          QRegularExpression::CaseInsensitiveOption);
    qsizetype primeiroDigito = 0;
    while (primeiroDigito < fone.size() && !(fone.at(primeiroDigito) >= u'0' && fone.at(primeiroDigito) <= u'9'))
        ++primeiroDigito;
    const QRegularExpressionMatch m = marca.match(fone.toString(), primeiroDigito);
    return m.hasMatch() ? fone.left(m.capturedStart()) : fone;
}

// The number of a phone as typed: the text after the first ")".
QStringView numeroDoTelefone(QStringView fone)
{
    const qsizetype parenteses = fone.indexOf(u')');
    return parenteses >= 0 ? fone.mid(parenteses + 1) : fone;
}

// The area code's digits appended to `r`: those of `ddd`, else those typed
// between parentheses in front of the number `fone`.
void acrescentarDdd(QString& r, QStringView ddd, QStringView fone)
{
    const qsizetype antes = r.size();
    acrescentarDigitos(r, ddd);
    if (r.size() > antes) return;
    const qsizetype abre = fone.indexOf(u'('), fecha = fone.indexOf(u')');
    if (abre >= 0 && fecha > abre) acrescentarDigitos(r, fone.mid(abre + 1, fecha - abre - 1));
}

// The area code's and the number's digits of a phone, without Brazil's
// country code when it was typed.
struct TnDigitosTelefone {
    QString Ddd, Numero;
};

TnDigitosTelefone digitosTelefone(QStringView ddd, QStringView fone, bool dddSeparado = false)
{
    TnDigitosTelefone t;
    fone = semRamal(fone);
    acrescentarDdd(t.Ddd, ddd, fone);
    // The trunk prefix in front of an area code ("048" is 48).
    if (t.Ddd.size() == 3 && t.Ddd.front() == u'0') t.Ddd.remove(0, 1);
    t.Numero.reserve(fone.size());
    acrescentarDigitos(t.Numero, numeroDoTelefone(fone));
    // 55, the area code and 8 or 9 digits, after the international prefix
    // 00 when it was typed ("+55", "0055" or "55" in front of the area code).
    const QString todos = t.Ddd + t.Numero;
    qsizetype prefixo = 0;
    if ((todos.size() == 14 || todos.size() == 15) && todos.startsWith(QLatin1String("0055"))) prefixo = 4;
    else if ((todos.size() == 12 || todos.size() == 13) && todos.startsWith(QLatin1String("55"))) prefixo = 2;
    // Left out of the area code first, the rest of it of the number.
    const qsizetype doDdd = qMin(prefixo, t.Ddd.size());
    t.Ddd.remove(0, doDdd);
    t.Numero.remove(0, prefixo - doDdd);
    if (!t.Ddd.isEmpty()) return t;
    // A number abroad ("+1 212 ...", "0048 ...") is kept as typed.
    if (prefixo == 0 && (fone.trimmed().startsWith(u'+') || t.Numero.startsWith(QLatin1String("00")))) return t;
    // A number typed with its area code and no area code apart: the trunk
    // prefix left out ("048 3333-4444"), and the area code taken out of the
    // 10 or 11 national digits where it has a field of its own.
    if ((t.Numero.size() == 11 || t.Numero.size() == 12) && t.Numero.front() == u'0') t.Numero.remove(0, 1);
    if (dddSeparado && (t.Numero.size() == 10 || t.Numero.size() == 11)) {
        t.Ddd = t.Numero.left(2);
        t.Numero.remove(0, 2);
    }
    return t;
}

} // namespace

QString TTarvoGerarArqRPS::LimparTelefone(const QString& AFone) { return digitosTelefone({}, AFone).Numero; }

QString TTarvoGerarArqRPS::LimparDdd(const QString& ADdd, const QString& AFone) { return digitosTelefone(ADdd, AFone).Ddd; }

QString TTarvoGerarArqRPS::LimparDddSeparado(const QString& ADdd, const QString& AFone)
{
    return digitosTelefone(ADdd, AFone, true).Ddd;
}

QString TTarvoGerarArqRPS::LimparNumeroTelefone(const QString& ADdd, const QString& AFone)
{
    return digitosTelefone(ADdd, AFone, true).Numero;
}

QString TTarvoGerarArqRPS::LimparTelefone(const QString& ADdd, const QString& AFone)
{
    TnDigitosTelefone t = digitosTelefone(ADdd, AFone);
    return t.Ddd.isEmpty() ? t.Numero : t.Ddd + t.Numero;
}

QStringList TTarvoGerarArqRPS::EmailsDoCampo(const QString& ACampo) { return TarvoTextosNfse::EmailsDoCampo(ACampo); }

QString TTarvoGerarArqRPS::PrimeiroEmail(const QString& ACampo) { return TarvoTextosNfse::PrimeiroEmail(ACampo); }

QString TTarvoGerarArqRPS::EmailsAteOLimite(const QString& ACampo, int ALimite)
{
    const QStringList emails = EmailsDoCampo(ACampo);
    QString r;
    for (const QString& e : emails) {
        if (r.isEmpty()) {
            r = e;
            continue;
        }
        if (ALimite >= 0 && r.size() + 1 + e.size() > ALimite) break;
        r += u';' + e;
    }
    return r;
}

QString TTarvoGerarArqRPS::LimparTextoDocumento(const QString& ATexto) { return LimparString(ATexto); }

QString TTarvoGerarArqRPS::CortarCaracteres(const QString& ATexto, int ATam)
{
    return TarvoTextosNfse::CortarCaracteres(ATexto, ATam);
}

QString TTarvoGerarArqRPS::PegarCodigoMunicipalNumeric()
{
    return LimparStrToInteger(PegarCodigoMunicipal(false), QStringLiteral("0"));
}

int TTarvoGerarArqRPS::PegarCodigoMunicipioPrestacaoServico()
{
    return Complemento().CodigoRaisLocalPrest.Nulo ? Nota().CodigoRaisEscrit.Valor : Complemento().CodigoRaisLocalPrest.Valor;
}

QString TTarvoGerarArqRPS::PegarCodigoTributacaoMunicipio(bool EhRequerido)
{
    const QString r = Complemento().CodigoTribMunicServico.Texto();
    if (EhRequerido && r.trimmed().isEmpty())
        RelatarProblemaGeracaoRPS(QStringLiteral("Código Tributação Município/Código Municipal do Serviço não informado. "
                                                 "Por favor informe o mesmo no complemento da nota ou acesse o menu "
                                                 "Utilitários/Gerar Código Tributação Município/Código Municipal do Serviço-RPS"),
                                  true);
    return r;
}

QString TTarvoGerarArqRPS::PegarCodigoMunicRaisLocalTrib(bool AEhRequerido)
{
    const QString r = Complemento().CodigoRaisLocalTrib.Texto();
    if (AEhRequerido && r.trimmed().isEmpty())
        RelatarProblemaGeracaoRPS(QStringLiteral("Local de tributação não informado. Por favor verifique o complemento do RPS"),
                                  true);
    return r;
}

QString TTarvoGerarArqRPS::PegarUFPrestacaoServico()
{
    return Complemento().UfTrib.Texto().trimmed();
}

int TTarvoGerarArqRPS::PegarCodigoPaisPrestacaoServico()
{
    return Complemento().CodigoPaisLocalTrib.Valor;
}

QString TTarvoGerarArqRPS::ExtraiCodigoTOM(const QString& ACodigoFederal)
{
    return PreencherEsquerda(ACodigoFederal.trimmed().left(4), 4, u'0');
}

QString TTarvoGerarArqRPS::PegarTipoLogradouro(const QString& ALogradouro)
{
    static const QList<std::pair<QStringList, QString>> regras{
        {{QStringLiteral("AVENIDA"), QStringLiteral("AV")}, QStringLiteral("AVENIDA")},
        {{QStringLiteral("RUA")}, QStringLiteral("RUA")},
        {{QStringLiteral("RODOVIA")}, QStringLiteral("RODOVIA")},
        {{QStringLiteral("RUELA")}, QStringLiteral("RUELA")},
        {{QStringLiteral("RIO")}, QStringLiteral("RIO")},
        {{QStringLiteral("SÍTIO")}, QStringLiteral("SÍTIO")},
        {{QStringLiteral("SUP QUADRA")}, QStringLiteral("SUP QUADRA")},
        {{QStringLiteral("TRAVESSA"), QStringLiteral("TRAV")}, QStringLiteral("TRAVESSA")},
        {{QStringLiteral("VALE")}, QStringLiteral("VALE")},
        {{QStringLiteral("VIA")}, QStringLiteral("VIA")},
        {{QStringLiteral("VIADUTO")}, QStringLiteral("VIADUTO")},
        {{QStringLiteral("VIELA")}, QStringLiteral("VIELA")},
        {{QStringLiteral("VILA")}, QStringLiteral("VILA")},
        {{QStringLiteral("VARGEM")}, QStringLiteral("VARGEM")},
    };
    // An ASCII text has the same capitals in every language.
    static const QLocale portuguesDoBrasil(QLocale::Portuguese, QLocale::Brazil);
    const bool ascii = std::all_of(ALogradouro.cbegin(), ALogradouro.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const QString rua = ascii ? ALogradouro.toUpper() : portuguesDoBrasil.toUpper(ALogradouro);
    for (const auto& [textos, resultado] : regras)
        for (const QString& t : textos)
            if (rua.contains(t)) return resultado;
    return QStringLiteral("RUA");
}

bool TTarvoGerarArqRPS::EhZeros(const QString& AStr)
{
    bool ok = false;
    const qlonglong v = AStr.trimmed().toLongLong(&ok);
    return ok && v == 0;
}

QString TTarvoGerarArqRPS::TrimCaractere(const QString& AStr, const QString& ACaractere)
{
    if (AStr.trimmed().isEmpty() || ACaractere.trimmed().isEmpty()) return AStr.trimmed();
    const qsizetype n = ACaractere.size();
    QString r = AStr;
    if (AStr.size() > 1)
        while (r.startsWith(ACaractere)) r.remove(0, n);
    while (r.size() >= 2 && r.endsWith(ACaractere)) r.chop(n);
    return r;
}

QString TTarvoGerarArqRPS::IntercalarStringsComSeparador(const QVariantList& AStrings, const QString& ASeparador)
{
    if (AStrings.isEmpty()) return QString();
    QString r = TrimCaractere(AStrings.first().toString(), ASeparador);
    for (qsizetype i = 1; i < AStrings.size(); ++i) {
        const QString s = AStrings.at(i).toString();
        if (s.trimmed().isEmpty()) continue;
        r += ASeparador + TrimCaractere(s, ASeparador);
    }
    return r;
}
