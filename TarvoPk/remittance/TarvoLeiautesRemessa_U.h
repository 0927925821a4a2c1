#pragma once
// The bank layouts the remittance and return processes offer: for each, its
// caption, its number and the destination class that writes or reads its
// files (for a remittance also the bank codes of the cash accounts it
// serves), and what the layout offers (the parameters it asks, their
// choices, what it refuses), which the processes read from its row instead
// of comparing layout numbers. A layout whose class is not built yet stays
// offered and is refused when chosen, before anything is created.
#include "remessa/nRemessaDados.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The layout chosen does not belong to the bank of the cash account.
QString TarvoSCaixaContaLayout();
// One "%1": the caption of the layout.
QString TarvoSLeiauteIndisponivel();

// The choices of a list parameter ("caption=value") and the one proposed.
struct TnItensParam {
    QStringList Itens;
    QString Padrao;
};

// The standard choices, for the layouts that state none of their own.
namespace TarvoItensLeiaute {
const TnItensParam& Postagem();
const TnItensParam& Ocorrencias();
const TnItensParam& Juros();
const TnItensParam& Emissoes();
const TnItensParam& Negativacoes();
} // namespace TarvoItensLeiaute

// How the remittance file of a layout is named: the path given, or a name
// of the bank's form built from the cash account (in the folder chosen for
// the layouts that write into a folder, after the path given otherwise).
enum class TnNomeArquivoLeiaute { Caminho, Sicredi400, Unicred400, Sicoob240, Uniprime400 };

// Who the remittance detail names as guarantor (sacador avalista).
enum class TnSacadorLeiaute { Nenhum, Pagador, Escritorio };

// What a remittance layout offers and asks: the parameters of the process
// it enables, their choices, the combinations it refuses and the variants
// of its destination. The defaults are those of a layout that states
// nothing (and of no layout chosen).
struct TnOpcoesLeiaute {
    // Postage of the title: asked or not; its choices either way.
    bool PedePostagem = false;
    TnItensParam Postagem = TarvoItensLeiaute::Postagem();
    // The file goes into a folder (the name is the bank's) instead of the
    // path given.
    bool GravaEmPasta = false;
    TnNomeArquivoLeiaute NomeArquivo = TnNomeArquivoLeiaute::Caminho;
    // "Sem Multa" is not a choice of the layout.
    bool MultaObrigatoria = false;
    bool PedeAceite = false;
    bool PedeOcorrencia = false;
    TnItensParam Ocorrencias = TarvoItensLeiaute::Ocorrencias();
    TnItensParam Juros = TarvoItensLeiaute::Juros();
    // The emissions, the ones whose our-number is proposed from the cash
    // account, and the emission proposed once the layout is chosen (empty:
    // the list's own).
    TnItensParam Emissoes = TarvoItensLeiaute::Emissoes();
    QList<int> EmissoesComNossoNumero{1};
    QString EmissaoProposta{};
    // "Banco Emite e Gera Nosso Número" is accepted.
    bool BancoGeraNossoNumero = false;
    bool PedeNegativacao = false;
    TnItensParam Negativacoes = TarvoItensLeiaute::Negativacoes();
    // The collection type is always "Cobrança com registro".
    bool TipoCobrancaFixo = false;
    // The title species (none: the species is typed, or not asked when
    // `SemEspecie`); `EspeciesBancoEmite` when the bank issues the boleto
    // and the layout states them apart.
    TnItensParam Especies{};
    TnItensParam EspeciesBancoEmite{};
    bool SemEspecie = false;
    // Write-off/return of a title not protested, and its days checked
    // between 5 and 120.
    bool PedeBaixaDevolucao = false;
    bool BaixaDe5a120Dias = false;
    bool PedeCarteira = false;
    bool PedeVariacao = false;
    bool PedePrefixoNossoNumero = false;
    // The Sicredi our-number byte.
    bool PedeByte = false;
    bool PedeDiaCobrancaMulta = false;
    // The correspondent bank the run names (0: none).
    int BancoCorrespondente = 0;
    // CEF: the SIGCB layout (beneficiary code "000000", its postage and
    // test/production type), and the CNAB 240 one, which refuses that code.
    bool Sigcb = false;
    bool CedenteCefCnab240 = false;
    // Refusals: the text refusing "Protestar Dias Úteis" (empty: accepted);
    // "Banco Emite" refused; the BANCOOB 400 rules (only "Cliente Emite",
    // no interest by day, no fixed fine).
    QString RecusaProtestoDiasUteis{};
    bool RecusaBancoEmite = false;
    bool SoClienteEmite = false;
    bool SemJuroPorDia = false;
    bool SemMultaFixa = false;
    // The destination: the detail's guarantor, the header naming the cash
    // account, the our-number in the participant's control field, and the
    // protest code sent as chosen (with automatic negativação as code 8)
    // instead of always "1".
    TnSacadorLeiaute Sacador = TnSacadorLeiaute::Nenhum;
    bool ContaNoHeader = false;
    bool NossoNumeroNoControle = false;
    bool ProtestoInformado = false;
    // The process parameters the destination takes before the run
    // (TnDestinoRem::TomarParametrosRemessa), by name; it may ask for no
    // other. The layout's number goes with them.
    QStringList ParametrosDestino{};
};

struct TnLeiauteRemessa {
    QString Caption;
    int Leiaute = 0;
    QList<int> Bancos;   // empty: the layout serves no bank
    QString Classe;      // empty: always refused
    TnOpcoesLeiaute Opcoes;
};

struct TnLeiauteRetorno {
    QString Caption;
    int Leiaute = 0;
    QList<int> Bancos;   // the banks whose return header the layout reads
    QString Classe;
    // The parameters of the return process the layout asks.
    bool PedeTipoCobranca = false;
    bool PedeConvenioSeisDigitos = false;
    bool PedeImportarTarifa = false;
    // CNAB 400: the bank numbers each record at 395-400 (the frame checks
    // the number against the record's place); false for a bank that
    // numbers them otherwise.
    bool NumeraRegistros400 = true;
};

namespace TarvoLeiautesRemessa {

// The rows of the remittance table, in the order of the combo (layout 16
// has one row per class it may take).
const QList<TnLeiauteRemessa>& Remessa();
const QList<TnLeiauteRetorno>& Retorno();
// What a layout offers (the first row of its number); the defaults for a
// number the table does not hold.
const TnOpcoesLeiaute& Opcoes(int leiaute);
// The return row of a number; null when the table holds none.
const TnLeiauteRetorno* LinhaRetorno(int leiaute);
// The combo items ("caption=number"), one per layout.
QStringList ItensRemessa();
QStringList ItensRetorno();

// The destination class for a layout and the bank of the cash account;
// raises TarvoSCaixaContaLayout when the table holds no such pair.
QString ClasseRemessa(int leiaute, int banco);
// The destination class of a return layout; empty when the table holds
// none.
QString ClasseRetorno(int leiaute);

// Creates the destination of the chosen layout: refused ("Leiaute "<caption>"
// ainda não disponível.") when its class is not built yet, or, for a
// return, when the table holds no such layout.
std::unique_ptr<TnDestinoRem> CriarDestinoRemessa(int leiaute, int banco);
std::unique_ptr<TnDestinoRem> CriarDestinoRetorno(int leiaute);

// The refusals of a remittance run by layout, in their order: the text of
// the level-0 message that ends the run (empty: none); the checks of the
// BANCOOB 400 rules raise instead. Values are the process parameters as
// given (trimmed here).
QString RecusaRemessa(int leiaute, const QString& protesto, const QString& emissao, const QString& juro,
                      const QString& multa);

// The layouts' classes register their factory under their class name.
using TnFabricaDestino = std::function<std::unique_ptr<TnDestinoRem>()>;
void RegistrarDestino(const QString& classe, TnFabricaDestino fabrica);
void RemoverDestino(const QString& classe);
bool DestinoDisponivel(const QString& classe);

} // namespace TarvoLeiautesRemessa

// Registers a destination class while its library is loaded.
template <class T>
class TnRegistroDestinoRemessa {
public:
    explicit TnRegistroDestinoRemessa(const char* classe) : m_classe(QString::fromLatin1(classe))
    {
        TarvoLeiautesRemessa::RegistrarDestino(m_classe, [] { return std::unique_ptr<TnDestinoRem>(new T()); });
    }
    ~TnRegistroDestinoRemessa() { TarvoLeiautesRemessa::RemoverDestino(m_classe); }
private:
    QString m_classe;
};
