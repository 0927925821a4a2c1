#pragma once
// The remittance engine: a manager runs an origin (the receivables to send)
// and a destination (a bank layout) for a remittance, or a destination alone
// for a return. Origin and destination share one remittance data module
// (TTarvoDMRemessa, created by class name), whose data set holds the rows.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include "core/nMensagens.h"
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

class TnDMClientDataSet;
class TnField;
class QSaveFile;

// Texts of the remittance runs.
NSUITE_EXPORT QString TarvoSRemessaConvenio();
NSUITE_EXPORT QString TarvoSRemessaBoletoEmitido();
NSUITE_EXPORT QString TarvoSRemessaBoletoNaoEmitido();
// One "%s": the document.
NSUITE_EXPORT QString TarvoSGerarRemessaNossoNumero();
NSUITE_EXPORT QString TarvoSRemessaSemRegistros();

// The current remittance record: one row of the remittance data set. In a
// return row TipoInscr is the row's status (0 to post or posted, 1 not
// open, 2 receipt exists, 3 not posted, 4 key taken, 5 saving failed, 6 the
// our-number held by several open receivables: not posted),
// DataEmissaoCR the payment date, ValorCR the amount to post, TaxaJuroConta
// and TaxaMultaConta the interest and fine, DescontoConta the discount and
// TarifaBancaria the bank fee.
struct NSUITE_EXPORT TnRegistroRemessa {
    int CodigoBanco = 0;
    int TipoInscr = 0;
    QString InscrFederal;
    int NumeroAgencia = 0;
    qint64 NumeroConta = 0;
    QString DigitoConta;
    QString NumeroConvenio;
    QString DigitoAgencia;
    QString NomeEscrit;
    int CodigoEscrit = 0;
    Decimal ValorCR;
    QString NomeBanco;
    int SeqRegLote = 0;
    QString NossoNumero;
    QString NumeroDctoCR;
    QDate DataVctoCR;
    QDate DataEmissaoCR;
    Decimal TaxaJuroConta;
    Decimal TaxaMultaConta;
    int TipoInscrCli = 0;
    QString InscrFederalCli;
    QString RazaoSocialCliente;
    QString LogradCliente;
    QString EnderecoCliente;
    int NumEnderCliente = 0;
    QString ComplEnderCliente;
    QString BairroEnderCliente;
    QString CEPEnderCliente;
    QString NomeMunic;
    QString SiglaEstado;
    Decimal TarifaBancaria;
    Decimal DescontoConta;
    int CodigoCliente = 0;
    int CodigoCaixaConta = 0;
    QString NumeroConvenioRem;
    QString CodigoCedente;
    QString LogradEscrit;
    QString EnderecoEscrit;
    int NumEnderEscrit = 0;
    QString ComplEnderEscrit;
    QString BairroEnderEscrit;
    QString CepEnderEscrit;
    QString SiglaEstadoEscrit;
    QString MunicEscrit;
    // A return row of a bank line the reading decided (LinhaBanco.Ordem
    // above 0): the line as the bank wrote it, stored beside the receipt the
    // row posts; Repete: a receipt stored before is this line's (status 2,
    // nothing posted); SoTarifa: the line pays nothing but a bank fee (the
    // layout's amounts against the title's whole value). The posting takes
    // these decisions as they stand. Not kept in the listing.
    struct TnLinhaBanco {
        int Leiaute = 0;          // the return layout's number
        qint64 NossoNumero = 0;   // the our-number the line names
        QString Ocorrencia;
        QDate Data;               // the bank's payment date (none: invalid)
        Decimal Pago, Tarifa;     // as the line carries them
        int Ordem = 0;            // 1 + the equal lines before it in its file
    };
    TnLinhaBanco LinhaBanco;
    bool Repete = false;
    bool SoTarifa = false;
    bool Decidida() const { return LinhaBanco.Ordem > 0; }

    void Limpar() { *this = TnRegistroRemessa(); }
};

// The rows of a run kept on disk as they are decided (a temporary file of
// the system), so that the rows of a long return never sit in memory:
// appended one by one, read back in order, as many times as asked.
class NSUITE_EXPORT TnListagemRemessa {
public:
    TnListagemRemessa();
    ~TnListagemRemessa();
    TnListagemRemessa(const TnListagemRemessa&) = delete;
    TnListagemRemessa& operator=(const TnListagemRemessa&) = delete;
    void Limpar();
    void Acrescentar(const TnRegistroRemessa& r);
    qint64 Quantidade() const { return m_quantidade; }
    // The rows appended with status (TipoInscr) `tipoInscr`.
    qint64 Quantidade(int tipoInscr) const { return m_porTipo.value(tipoInscr); }
    // Each row, in the order appended.
    void Percorrer(const std::function<void(const TnRegistroRemessa&)>& linha) const;

private:
    struct Arquivo;
    std::unique_ptr<Arquivo> m_arquivo;
    qint64 m_quantidade = 0;
    QHash<int, qint64> m_porTipo;
};

// A message of a run with its level (ntMsgAviso for data problems).
struct NSUITE_EXPORT TnMensagemRemessa {
    TnTipoMensagem Nivel = ntMsgAviso;
    QString Texto;
};

// Base of origin and destination.
class NSUITE_EXPORT TnRemessaDados {
public:
    TnRemessaDados();
    virtual ~TnRemessaDados();
    TnRemessaDados(const TnRemessaDados&) = delete;
    TnRemessaDados& operator=(const TnRemessaDados&) = delete;

    // The current record.
    TnRegistroRemessa Registro;

    // ---- process parameters (names without regard to letter case)
    void SetParametros(const QVariantMap& parametros);
    void SetParametro(const QString& nome, const QVariant& valor);
    QVariant Parametro(const QString& nome) const;
    // Trimmed text; empty when absent.
    QString ParamTexto(const QString& nome) const;
    // Whole number; `padrao` when absent, blank or not a number.
    qint64 ParamInteiro(const QString& nome, qint64 padrao = 0) const;

    // ---- the remittance data module (TTarvoDMRemessa): created by class
    // name on first use, or shared with another engine object.
    TnDMClientDataSet* DMRemessa();
    void CompartilharDMRemessa(TnRemessaDados& outro);

    // Appends the current record as a row of the data set (`flag`: the
    // layout's mark of a collection-type row; the row is appended either way),
    // or to the listing the rows are kept in (GuardarEmListagem), its texts
    // cut as the data set would keep them.
    void Adicionar(bool flag);
    // The rows of the run kept in `listagem` (on disk, read once in order)
    // instead of the data set (null: in the data set); the origin and the
    // destination of one run share it.
    void GuardarEmListagem(TnListagemRemessa* listagem) { m_listagem = listagem; }
    // The rows appended (from the listing, or the data set): how many, and
    // each in turn as the current record.
    qint64 QuantidadeLinhas();
    void PercorrerLinhas(const std::function<void()>& linha);
    // Reads the data set's current row into the record.
    void LerRegistroAtual();
    // The texts of `r` cut to what the data set keeps of them (what a row
    // appended and read back would hold).
    void CortarTextos(TnRegistroRemessa& r);
    // Writes TipoInscr of the data set's current row (edit and post).
    void SetStatusLinha(int status);

    // ---- message queue
    void SetMensagem(const QString& texto, TnTipoMensagem nivel = ntMsgAviso);
    bool ProximaMsg() const { return m_proxima < m_mensagens.size(); }
    QString GetMensagem();
    const QList<TnMensagemRemessa>& GetMensagens() const { return m_mensagens; }
    void LimparMensagens() { m_mensagens.clear(); m_proxima = 0; }

    // Errors of the receipt module during the posting of a return.
    QStringList ErrosRecebimento;

    // True only for the CEF SIGCB 240 layout.
    bool SIGCB = false;

private:
    struct Campos;
    void ligarCampos();
    QVariantMap m_parametros;
    TnListagemRemessa* m_listagem = nullptr;
    TnDMClientDataSet* m_dm = nullptr;
    std::shared_ptr<TnDMClientDataSet> m_dmDono;
    std::unique_ptr<Campos> m_campos;
    QList<TnMensagemRemessa> m_mensagens;
    int m_proxima = 0;
};

// Origin of a remittance: fills the rows through Adicionar.
class NSUITE_EXPORT TnOrigemRem : public TnRemessaDados {
public:
    virtual void Gerar() = 0;
};

// The arguments of a remittance: the process parameters of the same names
// (CaixaConta from pContaCaixa).
struct NSUITE_EXPORT TnArgsRemessa {
    QString CodigoEscrit, Data, Mensagem, CaminhoArquivo, EmissaoBoleto, NossoNumero, Juro, Multa, Protesto,
        ProtestoDias, Carteira, PostagemTitulo, TipoCobranca, EspecieTitulo, BxaDevolucao, BxaDevolucaoDias,
        ProducaoTeste, PrefixoNossoNumero;
    int CaixaConta = 0;
};

// The process parameters a run hands a layout before it writes or reads,
// with the layout's number. Those of a remittance are the ones the layout's
// row of the layout table names: asking for another is refused naming the
// layout and the parameter, so that a row always says what its layout takes.
class NSUITE_EXPORT TnParametrosLeiaute {
public:
    using TnTexto = std::function<QString(const char* nome)>;
    // `nomes` empty with `restrito` false: any parameter of the process.
    TnParametrosLeiaute(int leiaute, const QStringList& nomes, TnTexto texto, bool restrito = true);
    int Leiaute() const { return m_leiaute; }
    // Whether the row names the parameter.
    bool Nomeado(const char* nome) const;
    // The parameter's text, trimmed.
    QString Texto(const char* nome) const;
    // Its whole number; 0 when blank or not a number.
    int Inteiro(const char* nome) const;

private:
    int m_leiaute;
    QStringList m_nomes;
    TnTexto m_texto;
    bool m_restrito;
};

// Destination: a bank layout.
class NSUITE_EXPORT TnDestinoRem : public TnRemessaDados {
public:
    TnDestinoRem();
    ~TnDestinoRem() override;
    // The codes of the bank's cash accounts, comma-separated; blank when none.
    virtual QString PegarCodigosCaixaConta(int banco);
    // False when no cash account has the bank, agency and account (and the
    // beneficiary code, when given); true otherwise, with `codigo` the first
    // such cash account.
    virtual bool VerificarCfgBancaria(QVariant& codigo, int banco, int agencia, qint64 conta,
                                      const QString& codigoCedente);
    // Writes the remittance file of the rows. The file is written under a
    // temporary name and takes its name in ConcluirArquivo.
    virtual void Gravar(const TnArgsRemessa& a);
    // Where a layout that reads the rows once, in order (PercorrerLinhas),
    // has the run keep them: a listing on disk of its data module, not the
    // data set. Null: the data set.
    virtual TnListagemRemessa* ListagemLinhas() { return nullptr; }
    // What the layout takes from the process parameters before a remittance
    // and before a return is read (the row of the layout names them); by
    // default nothing.
    virtual void TomarParametrosRemessa(const TnParametrosLeiaute&) {}
    virtual void TomarParametrosRetorno(const TnParametrosLeiaute&) {}
    // The file number of cash account `caixaConta` for the file being
    // written: read under the numbering lock of the account's file numbers
    // and stored raised by one at once, inside the current transaction
    // (refused outside one), so that no two files of the account, from any
    // desktop, carry the same number. Returns the number read (0 when none
    // is stored).
    static qint64 TomarNumeroArquivo(int caixaConta);
    // Reads a return file and posts its rows (ADataBaixa invalid: none).
    virtual void Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString& ATipoCobranca,
                     const QDate& ADataBaixa);

    // ---- the file being written
    // Opens `caminho` under a temporary name beside it.
    void AbrirArquivo(const QString& caminho);
    // One record: refused (naming the record and its length) unless it has
    // `tamanho` characters; written in Windows-1252 followed by CR LF (none
    // when `fimDeLinha` is false).
    void GravarRegistro(const QString& registro, const QString& nomeRegistro, int tamanho = 400, bool fimDeLinha = true);
    // Bytes already encoded, as they are.
    void GravarBytes(const QByteArray& bytes);
    bool ArquivoAberto() const { return m_arquivo != nullptr; }
    // Gives the file its name (the run succeeded); nothing when none is open.
    void ConcluirArquivo();
    // Drops the temporary file.
    void DescartarArquivo();

private:
    std::unique_ptr<QSaveFile> m_arquivo;
    QString m_caminho;
};

// Manager of a run. In a namespace of its own: the accounting engine's
// manager (contabil/nMotorContabil.h) has the same name, and a unit that
// sees both headers must tell them apart.
namespace nremessa {
class NSUITE_EXPORT TnGerente {
public:
    virtual ~TnGerente() = default;
    void SetParametros(const QVariantMap& p) { m_parametros = p; }
    void SetOrigem(TnOrigemRem* o) { m_origem = o; }
    void SetDestino(TnDestinoRem* d) { m_destino = d; }
    virtual void Executar() = 0;
    // The messages of the run (origin's, then destination's).
    const QList<TnMensagemRemessa>& GetMensagens() const { return m_mensagens; }
    const QStringList& ErrosRecebimento() const { return m_erros; }
protected:
    void recolherMensagens(TnRemessaDados* d);
    QVariantMap m_parametros;
    TnOrigemRem* m_origem = nullptr;
    TnDestinoRem* m_destino = nullptr;
    QList<TnMensagemRemessa> m_mensagens;
    QStringList m_erros;
};
} // namespace nremessa

// A remittance: one unit. New our-numbers, the file number and the file are
// kept together: any failure (or an empty remittance) leaves no file and
// nothing stored.
class NSUITE_EXPORT TnGerenteRemessa : public nremessa::TnGerente {
public:
    void Executar() override;
};

// A return: the destination reads the file and posts its rows.
class NSUITE_EXPORT TnGerenteRetorno : public nremessa::TnGerente {
public:
    void Executar() override;
};

// ---- helpers of the layouts
// Windows-1252 bytes of a text; characters outside it become '?'.
NSUITE_EXPORT QByteArray ParaWindows1252Remessa(const QString& texto);
NSUITE_EXPORT QString DeWindows1252Remessa(const QByteArray& bytes);
// The lines of a text file: CR LF, LF or CR end a line; a last line without
// line end counts; empty lines are dropped. Each line keeps its number (1-based).
struct NSUITE_EXPORT TnLinhaArquivo {
    int Numero = 0;
    QString Texto;
};
NSUITE_EXPORT QList<TnLinhaArquivo> LerLinhasArquivo(const QString& caminho);
// The same lines handed one at a time to `linha` (number, text); the text
// is valid during the call (a copy keeps it), so a long file is never held
// as text whole.
NSUITE_EXPORT void PercorrerLinhasArquivo(const QString& caminho,
                                          const std::function<void(int numero, const QString& texto)>& linha);
// True when the postal code, without its mask, does not have 8 digits.
NSUITE_EXPORT bool ValidarCEP(const QString& cep);
