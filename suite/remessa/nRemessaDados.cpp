/*
 * Builds the files a bank receives and reads back the ones it returns. One row at a time goes from
 * a record structure either into a client data set or, when a listing is attached, into a
 * temporary binary file, and comes back through the same record. For a remittance, the manager
 * gives origin and destination the same parameters, data module and listing, then runs both inside
 * one transaction; the output file replaces its target only after the commit. For a return, the
 * destination alone reads the file. Errors travel as exceptions, while messages gather in the row
 * objects and are collected by the manager.
 */
#include "remessa/nRemessaDados.h"
#include "larguraFixa/nLarguraFixa.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMClientDataSet.h"
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstring>

QString TarvoSRemessaConvenio()
{
    return QStringLiteral("A conta caixa da remessa não possui número de convênio informado. "
                          "Informe o convênio no cadastro da conta caixa e gere a remessa novamente.");
}

QString TarvoSRemessaBoletoEmitido()
{
    return QStringLiteral("O boleto desta conta já foi emitido com Nosso Número. Deseja gerar um novo Nosso Número?");
}

QString TarvoSRemessaBoletoNaoEmitido()
{
    // The text ends in a colon, so the accounts have to be appended by whoever shows it.
    return QStringLiteral("As contas abaixo não possuem Nosso Número (boleto não emitido) e ficaram fora da remessa:");
}

QString TarvoSGerarRemessaNossoNumero()
{
    // The %s is a printf-style placeholder: QString::arg looks for %1 and would leave it as it is.
    return QStringLiteral("A conta %s não possui Nosso Número e ficou fora do arquivo de remessa.");
}

QString TarvoSRemessaSemRegistros() { return QStringLiteral("Não possui registros!"); }

// ------------------------------------------------------------------ the data set's fields

struct TnRemessaDados::Campos {
    // Field pointers looked up once by name, so that adding or reading a row costs no search. They
    // belong to the data set of one data module and are worthless for another. The order of
    // declaration matters, because ligarCampos fills the structure by position.
    TnField *CodigoBanco, *TipoInscr, *InscrFederal, *NumeroAgencia, *NumeroConta, *DigitoConta, *NumeroConvenio,
        *DigitoAgencia, *NomeEscrit, *CodigoEscrit, *ValorCR, *NomeBanco, *SeqRegLote, *NossoNumero, *NumeroDctoCR,
        *DataVctoCR, *DataEmissaoCR, *TaxaJuroConta, *TaxaMultaConta, *TipoInscrCli, *InscrFederalCli,
        *RazaoSocialCliente, *LogradCliente, *EnderecoCliente, *NumEnderCliente, *ComplEnderCliente,
        *BairroEnderCliente, *CEPEnderCliente, *NomeMunic, *SiglaEstado, *TarifaBancaria, *DescontoConta,
        *CodigoCliente, *CodigoCaixaConta, *NumeroConvenioRem, *CodigoCedente, *LogradEscrit, *EnderecoEscrit,
        *NumEnderEscrit, *ComplEnderEscrit, *BairroEnderEscrit, *CepEnderEscrit, *SiglaEstadoEscrit, *MunicEscrit;
};

namespace {

// An invalid date is stored as null rather than as an invalid QDate inside a variant.
QVariant dataOuNula(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// A text cut to the field's size: the data set keeps what fits.
QVariant texto(TnField* f, const QString& t)
{
    // An empty text goes into the data set as null, not as a zero-length string.
    if (t.isEmpty()) return QVariant();
    // A field size of 0 sets no limit. With size 15, a text of 20 characters keeps its first 15;
    // one of 15 or fewer passes whole.
    return f->Size() > 0 && t.size() > f->Size() ? t.left(f->Size()) : t;
}

} // namespace

TnRemessaDados::TnRemessaDados() = default;
// Defined here because Campos is a complete type only in this file.
TnRemessaDados::~TnRemessaDados() = default;

void TnRemessaDados::SetParametros(const QVariantMap& parametros)
{
    // Replaces the whole set: parameters of an earlier call do not survive. If two incoming names
    // differ only in case, they fall on one key and the later one in map order stays.
    m_parametros.clear();
    for (auto it = parametros.begin(); it != parametros.end(); ++it) SetParametro(it.key(), it.value());
}

// Names are stored in upper case and looked up the same way, so pData and PDATA are one parameter.
void TnRemessaDados::SetParametro(const QString& nome, const QVariant& valor) { m_parametros.insert(nome.toUpper(), valor); }

QVariant TnRemessaDados::Parametro(const QString& nome) const { return m_parametros.value(nome.toUpper()); }

QString TnRemessaDados::ParamTexto(const QString& nome) const
{
    // A missing parameter gives an invalid variant, which ends up as an empty text, so callers
    // cannot tell missing from blank here. Only a variant holding a plain QDate is formatted: 5
    // March 2024 becomes 05/03/2024.
    const QVariant v = Parametro(nome);
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString().trimmed();
}

qint64 TnRemessaDados::ParamInteiro(const QString& nome, qint64 padrao) const
{
    bool ok = false;
    // Goes through the trimmed text, so a number and its text form are read alike: " 12 " gives
    // 12, while "12a", a blank or a missing parameter gives the default.
    const qint64 n = ParamTexto(nome).toLongLong(&ok);
    return ok ? n : padrao;
}

TnDMClientDataSet* TnRemessaDados::DMRemessa()
{
    // The module is created on first use, unless CompartilharDMRemessa has already brought in the
    // one of another object.
    if (!m_dm) {
        TnDataModule* dm = CriarDMNovo(QStringLiteral("TTarvoDMRemessa"));
        auto* d = dynamic_cast<TnDMClientDataSet*>(dm);
        if (!d) {
            // A module of another type came back: it has no owner yet, so it is destroyed before
            // the exception leaves.
            if (dm) DestruirDMDefinitivo(dm);
            throw EnException(QStringLiteral("O módulo de remessa (TTarvoDMRemessa) não está disponível."));
        }
        // The owner is shared between the objects that use the module, and the custom deleter runs
        // when the last of them lets go. m_dm is only a plain pointer to the same object and must
        // change together with m_dmDono.
        m_dmDono = std::shared_ptr<TnDMClientDataSet>(d, [](TnDMClientDataSet* p) { DestruirDMDefinitivo(p); });
        m_dm = d;
    }
    return m_dm;
}

void TnRemessaDados::CompartilharDMRemessa(TnRemessaDados& outro)
{
    // Makes the other object create its module first, so that there is something to share.
    outro.DMRemessa();
    m_dmDono = outro.m_dmDono;
    m_dm = outro.m_dm;
    // The cached fields may point into the module just left behind; dropping them makes
    // ligarCampos look them up again in the shared one.
    m_campos.reset();
}

void TnRemessaDados::ligarCampos()
{
    // Cheap to call at the start of any method that needs the fields. Afterwards m_dm is also set,
    // which is why those methods use it directly.
    if (m_campos) return;
    TnClientDataSet* ds = DMRemessa()->nClientDataSet;
    auto f = [ds](const char* n) { return ds->FieldByName(QString::fromLatin1(n)); };
    // Filled by position: each name must stand in the same place as its pointer in Campos. All
    // pointers have one type, so a swap would compile and silently mix two columns.
    m_campos.reset(new Campos{
        f("CodigoBanco"), f("TipoInscr"), f("InscrFederal"), f("NumeroAgencia"), f("NumeroConta"), f("DigitoConta"),
        f("NumeroConvenio"), f("DigitoAgencia"), f("NomeEscrit"), f("CodigoEscrit"), f("ValorCR"), f("NomeBanco"),
        f("SeqRegLote"), f("NossoNumero"), f("NumeroDctoCR"), f("DataVctoCR"), f("DataEmissaoCR"), f("TaxaJuroConta"),
        f("TaxaMultaConta"), f("TipoInscrCli"), f("InscrFederalCli"), f("RazaoSocialCliente"), f("LogradCliente"),
        f("EnderecoCliente"), f("NumEnderCliente"), f("ComplEnderCliente"), f("BairroEnderCliente"),
        f("CEPEnderCliente"), f("NomeMunic"), f("SiglaEstado"), f("TarifaBancaria"), f("DescontoConta"),
        f("CodigoCliente"), f("CodigoCaixaConta"), f("NumeroConvenioRem"), f("CodigoCedente"), f("LogradEscrit"),
        f("EnderecoEscrit"), f("NumEnderEscrit"), f("ComplEnderEscrit"), f("BairroEnderEscrit"), f("CepEnderEscrit"),
        f("SiglaEstadoEscrit"), f("MunicEscrit")});
}

// Stores the current contents of Registro as a new row, in the listing if one is attached and
// otherwise in the data set. Registro is not cleared afterwards, so a value the caller does not
// overwrite is carried into the next row.
void TnRemessaDados::Adicionar(bool flag)
{
    Q_UNUSED(flag);
    ligarCampos();
    if (m_listagem) {
        // Works on a copy, so the cut to the field sizes does not alter the Registro the caller
        // goes on filling.
        TnRegistroRemessa r = Registro;
        CortarTextos(r);
        m_listagem->Acrescentar(r);
        return;
    }
    TnClientDataSet* ds = m_dm->nClientDataSet;
    const Campos& c = *m_campos;
    const TnRegistroRemessa& r = Registro;
    ds->Append();
    c.CodigoBanco->SetValue(r.CodigoBanco);
    c.TipoInscr->SetValue(r.TipoInscr);
    c.InscrFederal->SetValue(texto(c.InscrFederal, r.InscrFederal));
    c.NumeroAgencia->SetValue(r.NumeroAgencia);
    c.NumeroConta->SetValue(r.NumeroConta);
    c.DigitoConta->SetValue(texto(c.DigitoConta, r.DigitoConta));
    c.NumeroConvenio->SetValue(texto(c.NumeroConvenio, r.NumeroConvenio));
    c.DigitoAgencia->SetValue(texto(c.DigitoAgencia, r.DigitoAgencia));
    c.NomeEscrit->SetValue(texto(c.NomeEscrit, r.NomeEscrit));
    c.CodigoEscrit->SetValue(r.CodigoEscrit);
    // Amounts and rates are set as Decimal, without passing through a floating-point value that
    // could change their last digits.
    c.ValorCR->SetAsDecimal(r.ValorCR);
    c.NomeBanco->SetValue(texto(c.NomeBanco, r.NomeBanco));
    c.SeqRegLote->SetValue(r.SeqRegLote);
    c.NossoNumero->SetValue(texto(c.NossoNumero, r.NossoNumero));
    c.NumeroDctoCR->SetValue(texto(c.NumeroDctoCR, r.NumeroDctoCR));
    c.DataVctoCR->SetValue(dataOuNula(r.DataVctoCR));
    c.DataEmissaoCR->SetValue(dataOuNula(r.DataEmissaoCR));
    c.TaxaJuroConta->SetAsDecimal(r.TaxaJuroConta);
    c.TaxaMultaConta->SetAsDecimal(r.TaxaMultaConta);
    c.TipoInscrCli->SetValue(r.TipoInscrCli);
    c.InscrFederalCli->SetValue(texto(c.InscrFederalCli, r.InscrFederalCli));
    c.RazaoSocialCliente->SetValue(texto(c.RazaoSocialCliente, r.RazaoSocialCliente));
    c.LogradCliente->SetValue(texto(c.LogradCliente, r.LogradCliente));
    c.EnderecoCliente->SetValue(texto(c.EnderecoCliente, r.EnderecoCliente));
    c.NumEnderCliente->SetValue(r.NumEnderCliente);
    c.ComplEnderCliente->SetValue(texto(c.ComplEnderCliente, r.ComplEnderCliente));
    c.BairroEnderCliente->SetValue(texto(c.BairroEnderCliente, r.BairroEnderCliente));
    c.CEPEnderCliente->SetValue(texto(c.CEPEnderCliente, r.CEPEnderCliente));
    c.NomeMunic->SetValue(texto(c.NomeMunic, r.NomeMunic));
    c.SiglaEstado->SetValue(texto(c.SiglaEstado, r.SiglaEstado));
    c.TarifaBancaria->SetAsDecimal(r.TarifaBancaria);
    c.DescontoConta->SetAsDecimal(r.DescontoConta);
    c.CodigoCliente->SetValue(r.CodigoCliente);
    c.CodigoCaixaConta->SetValue(r.CodigoCaixaConta);
    c.NumeroConvenioRem->SetValue(texto(c.NumeroConvenioRem, r.NumeroConvenioRem));
    c.CodigoCedente->SetValue(texto(c.CodigoCedente, r.CodigoCedente));
    c.LogradEscrit->SetValue(texto(c.LogradEscrit, r.LogradEscrit));
    c.EnderecoEscrit->SetValue(texto(c.EnderecoEscrit, r.EnderecoEscrit));
    c.NumEnderEscrit->SetValue(r.NumEnderEscrit);
    c.ComplEnderEscrit->SetValue(texto(c.ComplEnderEscrit, r.ComplEnderEscrit));
    c.BairroEnderEscrit->SetValue(texto(c.BairroEnderEscrit, r.BairroEnderEscrit));
    c.CepEnderEscrit->SetValue(texto(c.CepEnderEscrit, r.CepEnderEscrit));
    c.SiglaEstadoEscrit->SetValue(texto(c.SiglaEstadoEscrit, r.SiglaEstadoEscrit));
    c.MunicEscrit->SetValue(texto(c.MunicEscrit, r.MunicEscrit));
    ds->Post();
}

// Gives a listing row the same text limits the data set would impose, so both kinds of storage
// deliver equal texts. Needs the data module even when no row goes into it, because the sizes come
// from its fields.
void TnRemessaDados::CortarTextos(TnRegistroRemessa& r)
{
    ligarCampos();
    const Campos& c = *m_campos;
    // Pairs each text member of the record with the field that limits it. A new text member must
    // be added here as well, or the listing would keep it uncut.
    const std::pair<QString TnRegistroRemessa::*, TnField*> textos[] = {
        {&TnRegistroRemessa::InscrFederal, c.InscrFederal},
        {&TnRegistroRemessa::DigitoConta, c.DigitoConta},
        {&TnRegistroRemessa::NumeroConvenio, c.NumeroConvenio},
        {&TnRegistroRemessa::DigitoAgencia, c.DigitoAgencia},
        {&TnRegistroRemessa::NomeEscrit, c.NomeEscrit},
        {&TnRegistroRemessa::NomeBanco, c.NomeBanco},
        {&TnRegistroRemessa::NossoNumero, c.NossoNumero},
        {&TnRegistroRemessa::NumeroDctoCR, c.NumeroDctoCR},
        {&TnRegistroRemessa::InscrFederalCli, c.InscrFederalCli},
        {&TnRegistroRemessa::RazaoSocialCliente, c.RazaoSocialCliente},
        {&TnRegistroRemessa::LogradCliente, c.LogradCliente},
        {&TnRegistroRemessa::EnderecoCliente, c.EnderecoCliente},
        {&TnRegistroRemessa::ComplEnderCliente, c.ComplEnderCliente},
        {&TnRegistroRemessa::BairroEnderCliente, c.BairroEnderCliente},
        {&TnRegistroRemessa::CEPEnderCliente, c.CEPEnderCliente},
        {&TnRegistroRemessa::NomeMunic, c.NomeMunic},
        {&TnRegistroRemessa::SiglaEstado, c.SiglaEstado},
        {&TnRegistroRemessa::NumeroConvenioRem, c.NumeroConvenioRem},
        {&TnRegistroRemessa::CodigoCedente, c.CodigoCedente},
        {&TnRegistroRemessa::LogradEscrit, c.LogradEscrit},
        {&TnRegistroRemessa::EnderecoEscrit, c.EnderecoEscrit},
        {&TnRegistroRemessa::ComplEnderEscrit, c.ComplEnderEscrit},
        {&TnRegistroRemessa::BairroEnderEscrit, c.BairroEnderEscrit},
        {&TnRegistroRemessa::CepEnderEscrit, c.CepEnderEscrit},
        {&TnRegistroRemessa::SiglaEstadoEscrit, c.SiglaEstadoEscrit},
        {&TnRegistroRemessa::MunicEscrit, c.MunicEscrit},
    };
    for (const auto& [membro, campo] : textos) {
        QString& t = r.*membro;
        // As in texto(), a size of 0 means no limit; truncating to 0 would erase the text.
        if (campo->Size() > 0 && t.size() > campo->Size()) t.truncate(campo->Size());
    }
}

// The reverse of the data set branch of Adicionar: copies the row under the cursor into Registro,
// replacing whatever was there. The cursor must stand on a row; PercorrerLinhas sees to that.
void TnRemessaDados::LerRegistroAtual()
{
    ligarCampos();
    const Campos& c = *m_campos;
    TnRegistroRemessa& r = Registro;
    r.CodigoBanco = c.CodigoBanco->AsInteger();
    r.TipoInscr = c.TipoInscr->AsInteger();
    r.InscrFederal = c.InscrFederal->AsString();
    r.NumeroAgencia = c.NumeroAgencia->AsInteger();
    // Read as a 64-bit number, since an account number may not fit in 32 bits.
    r.NumeroConta = c.NumeroConta->AsLargeInt();
    r.DigitoConta = c.DigitoConta->AsString();
    r.NumeroConvenio = c.NumeroConvenio->AsString();
    r.DigitoAgencia = c.DigitoAgencia->AsString();
    r.NomeEscrit = c.NomeEscrit->AsString();
    r.CodigoEscrit = c.CodigoEscrit->AsInteger();
    r.ValorCR = c.ValorCR->AsDecimal();
    r.NomeBanco = c.NomeBanco->AsString();
    r.SeqRegLote = c.SeqRegLote->AsInteger();
    r.NossoNumero = c.NossoNumero->AsString();
    r.NumeroDctoCR = c.NumeroDctoCR->AsString();
    r.DataVctoCR = c.DataVctoCR->AsDate();
    r.DataEmissaoCR = c.DataEmissaoCR->AsDate();
    r.TaxaJuroConta = c.TaxaJuroConta->AsDecimal();
    r.TaxaMultaConta = c.TaxaMultaConta->AsDecimal();
    r.TipoInscrCli = c.TipoInscrCli->AsInteger();
    r.InscrFederalCli = c.InscrFederalCli->AsString();
    r.RazaoSocialCliente = c.RazaoSocialCliente->AsString();
    r.LogradCliente = c.LogradCliente->AsString();
    r.EnderecoCliente = c.EnderecoCliente->AsString();
    r.NumEnderCliente = c.NumEnderCliente->AsInteger();
    r.ComplEnderCliente = c.ComplEnderCliente->AsString();
    r.BairroEnderCliente = c.BairroEnderCliente->AsString();
    r.CEPEnderCliente = c.CEPEnderCliente->AsString();
    r.NomeMunic = c.NomeMunic->AsString();
    r.SiglaEstado = c.SiglaEstado->AsString();
    r.TarifaBancaria = c.TarifaBancaria->AsDecimal();
    r.DescontoConta = c.DescontoConta->AsDecimal();
    r.CodigoCliente = c.CodigoCliente->AsInteger();
    r.CodigoCaixaConta = c.CodigoCaixaConta->AsInteger();
    r.NumeroConvenioRem = c.NumeroConvenioRem->AsString();
    r.CodigoCedente = c.CodigoCedente->AsString();
    r.LogradEscrit = c.LogradEscrit->AsString();
    r.EnderecoEscrit = c.EnderecoEscrit->AsString();
    r.NumEnderEscrit = c.NumEnderEscrit->AsInteger();
    r.ComplEnderEscrit = c.ComplEnderEscrit->AsString();
    r.BairroEnderEscrit = c.BairroEnderEscrit->AsString();
    r.CepEnderEscrit = c.CepEnderEscrit->AsString();
    r.SiglaEstadoEscrit = c.SiglaEstadoEscrit->AsString();
    r.MunicEscrit = c.MunicEscrit->AsString();
}

qint64 TnRemessaDados::QuantidadeLinhas()
{
    if (m_listagem) return m_listagem->Quantidade();
    return DMRemessa()->nClientDataSet->RecordCount();
}

// Calls back once per row, with the row already in Registro, whichever storage is in use. The
// callback takes no argument and reads Registro; on return, Registro holds the last row, or its
// former contents if there were none.
void TnRemessaDados::PercorrerLinhas(const std::function<void()>& linha)
{
    if (m_listagem) {
        m_listagem->Percorrer([&](const TnRegistroRemessa& r) {
            Registro = r;
            linha();
        });
        return;
    }
    TnClientDataSet* ds = DMRemessa()->nClientDataSet;
    // Moves the cursor of the data set itself, which every object sharing the module sees. During
    // the callback it stands on the current row, so SetStatusLinha can change that row; the
    // callback must not move it.
    for (ds->First(); !ds->Eof(); ds->Next()) {
        LerRegistroAtual();
        linha();
    }
}

// Writes the status into the TipoInscr field of the data set's current row, replacing the value
// Adicionar put there. Neither Registro nor the listing is touched.
void TnRemessaDados::SetStatusLinha(int status)
{
    ligarCampos();
    TnClientDataSet* ds = m_dm->nClientDataSet;
    ds->Edit();
    m_campos->TipoInscr->SetValue(status);
    ds->Post();
}

void TnRemessaDados::SetMensagem(const QString& texto, TnTipoMensagem nivel) { m_mensagens.append({nivel, texto}); }

QString TnRemessaDados::GetMensagem()
{
    if (!ProximaMsg()) return QString();
    // Takes the next unread message by advancing an index; the messages stay in the list. When
    // none is left the guard above returns a null string, so at() stays within range.
    return m_mensagens.at(m_proxima++).Texto.trimmed();
}

// ------------------------------------------------------------------ rows on disk

namespace {

// A record as the listing stores it, field after field in the order of
// TnRegistroRemessa: whole numbers in 8 bytes, amounts as their two
// mantissa words, dates as day numbers (0: none), texts as their length and
// UTF-16 units.
// Counts the bytes of a record (first pass), then writes them (second).
class TnTamanhoListagem {
public:
    // Must count exactly what TnGravadorListagem writes, call for call, since the buffer is sized
    // from this total and the writer checks no bounds. The value itself does not matter here, only
    // its fixed width.
    void Inteiro(qint64) { m_n += qsizetype(sizeof(qint64)); }
    void Valor(const Decimal&) { m_n += 2 * qsizetype(sizeof(qint64)); }
    void Data(const QDate&) { m_n += qsizetype(sizeof(qint64)); }
    // The length word plus two bytes per UTF-16 unit: "AB" takes 8 + 4 = 12 bytes, an empty text
    // 8.
    void Texto(const QString& t) { m_n += qsizetype(sizeof(qint64)) + t.size() * qsizetype(sizeof(char16_t)); }
    qsizetype Tamanho() const { return m_n; }
private:
    qsizetype m_n = 0;
};

// Writes through a bare pointer that moves on with each value. The caller must have reserved the
// size TnTamanhoListagem found for the same record.
class TnGravadorListagem {
public:
    explicit TnGravadorListagem(char* p) : m_p(p) {}
    void Inteiro(qint64 v)
    {
        std::memcpy(m_p, &v, sizeof v);
        m_p += sizeof v;
    }
    void Valor(const Decimal& v)
    {
        // High word first, then low; TnLeitorListagem::Valor reads them in that order. The low
        // word is unsigned and passes through qint64 with its bits unchanged.
        Inteiro(v.mantissaHi());
        Inteiro(qint64(v.mantissaLo()));
    }
    void Data(const QDate& d) { Inteiro(d.isValid() ? d.toJulianDay() : 0); }
    void Texto(const QString& t)
    {
        Inteiro(t.size());
        const size_t n = size_t(t.size()) * sizeof(char16_t);
        // An empty text leaves only its length, and the copy is skipped.
        if (n > 0) std::memcpy(m_p, t.utf16(), n);
        m_p += n;
    }
private:
    char* m_p;
};

// Reads the values back from one record's bytes. After a failure it stays failed: numbers read as
// 0 and texts as empty without moving further, so a caller may read all fields and ask Ok() once
// at the end.
class TnLeitorListagem {
public:
    // `dados`: the bytes of whole records; false when they end mid-record.
    TnLeitorListagem(const char* dados, qsizetype tamanho) : m_p(dados), m_fim(dados + tamanho) {}
    bool Ok() const { return m_ok; }
    qint64 Inteiro()
    {
        qint64 v = 0;
        if (!pegar(&v, sizeof v)) return 0;
        return v;
    }
    Decimal Valor()
    {
        // Two separate statements fix the order of the reads; as arguments of one call, their
        // order would be unspecified.
        const qint64 hi = Inteiro();
        const qint64 lo = Inteiro();
        return Decimal::fromMantissa(std::int64_t(hi), std::uint64_t(lo));
    }
    QDate Data()
    {
        const qint64 j = Inteiro();
        return j == 0 ? QDate() : QDate::fromJulianDay(j);
    }
    QString Texto()
    {
        const qint64 n = Inteiro();
        // Compares in units rather than bytes, so a damaged, huge length cannot overflow a
        // multiplication. With 10 bytes left, at most 5 units are accepted.
        if (n < 0 || n > (m_fim - m_p) / qint64(sizeof(char16_t))) {
            m_ok = false;
            return QString();
        }
        QString t(reinterpret_cast<const QChar*>(m_p), qsizetype(n));
        m_p += n * qint64(sizeof(char16_t));
        return t;
    }
private:
    bool pegar(void* v, size_t n)
    {
        // Refuses a value that would pass the end of the record, leaving the position where it
        // was.
        if (!m_ok || m_fim - m_p < qint64(n)) {
            m_ok = false;
            return false;
        }
        std::memcpy(v, m_p, n);
        m_p += n;
        return true;
    }
    const char* m_p;
    const char* m_fim;
    bool m_ok = true;
};

// One list of fields serves both passes, the counting and the writing, so the two cannot disagree
// about the size. The order is the stored format: a field added or moved here must be added or
// moved in listagemLer too.
template <class T>
void listagemCampos(T& s, const TnRegistroRemessa& r)
{
    s.Inteiro(r.CodigoBanco);
    s.Inteiro(r.TipoInscr);
    s.Texto(r.InscrFederal);
    s.Inteiro(r.NumeroAgencia);
    s.Inteiro(r.NumeroConta);
    for (const QString* t : {&r.DigitoConta, &r.NumeroConvenio, &r.DigitoAgencia, &r.NomeEscrit}) s.Texto(*t);
    s.Inteiro(r.CodigoEscrit);
    s.Valor(r.ValorCR);
    s.Texto(r.NomeBanco);
    s.Inteiro(r.SeqRegLote);
    s.Texto(r.NossoNumero);
    s.Texto(r.NumeroDctoCR);
    s.Data(r.DataVctoCR);
    s.Data(r.DataEmissaoCR);
    s.Valor(r.TaxaJuroConta);
    s.Valor(r.TaxaMultaConta);
    s.Inteiro(r.TipoInscrCli);
    for (const QString* t : {&r.InscrFederalCli, &r.RazaoSocialCliente, &r.LogradCliente, &r.EnderecoCliente}) s.Texto(*t);
    s.Inteiro(r.NumEnderCliente);
    for (const QString* t : {&r.ComplEnderCliente, &r.BairroEnderCliente, &r.CEPEnderCliente, &r.NomeMunic, &r.SiglaEstado})
        s.Texto(*t);
    s.Valor(r.TarifaBancaria);
    s.Valor(r.DescontoConta);
    s.Inteiro(r.CodigoCliente);
    s.Inteiro(r.CodigoCaixaConta);
    for (const QString* t : {&r.NumeroConvenioRem, &r.CodigoCedente, &r.LogradEscrit, &r.EnderecoEscrit}) s.Texto(*t);
    s.Inteiro(r.NumEnderEscrit);
    for (const QString* t : {&r.ComplEnderEscrit, &r.BairroEnderEscrit, &r.CepEnderEscrit, &r.SiglaEstadoEscrit,
                             &r.MunicEscrit})
        s.Texto(*t);
}

// Mirrors listagemCampos field by field. Nothing in the bytes names a field, so a difference in
// order would shift the values after it. The narrowing to int reverses the widening done on
// writing.
void listagemLer(TnLeitorListagem& s, TnRegistroRemessa& r)
{
    r.CodigoBanco = int(s.Inteiro());
    r.TipoInscr = int(s.Inteiro());
    r.InscrFederal = s.Texto();
    r.NumeroAgencia = int(s.Inteiro());
    r.NumeroConta = s.Inteiro();
    for (QString* t : {&r.DigitoConta, &r.NumeroConvenio, &r.DigitoAgencia, &r.NomeEscrit}) *t = s.Texto();
    r.CodigoEscrit = int(s.Inteiro());
    r.ValorCR = s.Valor();
    r.NomeBanco = s.Texto();
    r.SeqRegLote = int(s.Inteiro());
    r.NossoNumero = s.Texto();
    r.NumeroDctoCR = s.Texto();
    r.DataVctoCR = s.Data();
    r.DataEmissaoCR = s.Data();
    r.TaxaJuroConta = s.Valor();
    r.TaxaMultaConta = s.Valor();
    r.TipoInscrCli = int(s.Inteiro());
    for (QString* t : {&r.InscrFederalCli, &r.RazaoSocialCliente, &r.LogradCliente, &r.EnderecoCliente}) *t = s.Texto();
    r.NumEnderCliente = int(s.Inteiro());
    for (QString* t : {&r.ComplEnderCliente, &r.BairroEnderCliente, &r.CEPEnderCliente, &r.NomeMunic, &r.SiglaEstado})
        *t = s.Texto();
    r.TarifaBancaria = s.Valor();
    r.DescontoConta = s.Valor();
    r.CodigoCliente = int(s.Inteiro());
    r.CodigoCaixaConta = int(s.Inteiro());
    for (QString* t : {&r.NumeroConvenioRem, &r.CodigoCedente, &r.LogradEscrit, &r.EnderecoEscrit}) *t = s.Texto();
    r.NumEnderEscrit = int(s.Inteiro());
    for (QString* t : {&r.ComplEnderEscrit, &r.BairroEnderEscrit, &r.CepEnderEscrit, &r.SiglaEstadoEscrit, &r.MunicEscrit})
        *t = s.Texto();
}

// Bytes held before they go to the file.
constexpr qsizetype kBlocoListagem = qsizetype(1) << 16;

} // namespace

// The temporary file and the records still waiting in memory. A record counts as stored once it is
// in either, so reading must call Gravar first.
struct TnListagemRemessa::Arquivo {
    QTemporaryFile arquivo;
    QByteArray pendente;          // records not yet written
    void Gravar()
    {
        if (pendente.isEmpty()) return;
        // A short write is treated as a failure. The buffer is emptied only after a complete
        // write.
        if (arquivo.write(pendente) != pendente.size())
            throw EnException(QStringLiteral("Falha ao gravar o arquivo temporário da listagem: %1").arg(arquivo.errorString()));
        pendente.clear();
    }
};

TnListagemRemessa::TnListagemRemessa() = default;
TnListagemRemessa::~TnListagemRemessa() = default;

void TnListagemRemessa::Limpar()
{
    // Destroying the QTemporaryFile also removes it from disk, and pending records go with it. The
    // next Acrescentar starts a new file.
    m_arquivo.reset();
    m_quantidade = 0;
    m_porTipo.clear();
}

void TnListagemRemessa::Acrescentar(const TnRegistroRemessa& r)
{
    // The file is created with the first row, so an empty listing never touches the disk.
    if (!m_arquivo) {
        auto a = std::make_unique<Arquivo>();
        a->arquivo.setFileTemplate(QDir(QDir::tempPath()).filePath(QStringLiteral("tarvo_listagem_XXXXXX")));
        if (!a->arquivo.open())
            throw EnException(QStringLiteral("Não foi possível criar o arquivo temporário da listagem: %1")
                                  .arg(a->arquivo.errorString()));
        a->pendente.reserve(kBlocoListagem + 4096);
        // Kept only once it is open: after a failed opening m_arquivo is still empty, and a later
        // call tries again.
        m_arquivo = std::move(a);
    }
    // Each record preceded by its length.
    TnTamanhoListagem t;
    listagemCampos(t, r);
    QByteArray& b = m_arquivo->pendente;
    const qsizetype inicio = b.size();
    // Grows the buffer for the 8-byte length and the record. Pointers into it are taken after
    // this, because resizing may move the data.
    b.resize(inicio + qsizetype(sizeof(qint64)) + t.Tamanho());
    const qint64 tamanho = t.Tamanho();
    std::memcpy(b.data() + inicio, &tamanho, sizeof tamanho);
    TnGravadorListagem g(b.data() + inicio + sizeof(qint64));
    listagemCampos(g, r);
    // The block size is a threshold, not a maximum: the buffer goes to the file once a whole
    // record brings it to 65536 bytes or more, so a record is never split between two writes.
    if (b.size() >= kBlocoListagem) m_arquivo->Gravar();
    // Counted after the possible write, so a record whose write failed is not announced to
    // Percorrer.
    ++m_quantidade;
    // Keeps a count of rows by the value of TipoInscr at the moment they are added.
    ++m_porTipo[r.TipoInscr];
}

// Hands the rows over in the order they were added. The record passed to the callback is reused
// for the next row, so the callback must copy what it wants to keep.
void TnListagemRemessa::Percorrer(const std::function<void(const TnRegistroRemessa&)>& linha) const
{
    if (!m_arquivo || m_quantidade == 0) return;
    // Sends the pending records to the file, and the flush that follows empties QTemporaryFile's
    // own buffer; without both, the second handle would miss the latest rows.
    m_arquivo->Gravar();
    QTemporaryFile& f = m_arquivo->arquivo;
    f.flush();
    // A reader of its own over the same file; the writer goes on at the end.
    QFile leitura(f.fileName());
    if (!leitura.open(QIODevice::ReadOnly))
        throw EnException(QStringLiteral("Não foi possível ler o arquivo temporário da listagem: %1").arg(leitura.errorString()));
    auto incompleto = [] { return EnException(QStringLiteral("O arquivo temporário da listagem está incompleto.")); };
    TnRegistroRemessa r;
    QByteArray registro;
    // Driven by the number of rows, not by the end of the file, so a file that ends early is
    // reported instead of passing for a shorter listing.
    for (qint64 i = 0; i < m_quantidade; ++i) {
        qint64 tamanho = 0;
        // A negative length can only come from damaged data and is refused before it sizes the
        // buffer.
        if (leitura.read(reinterpret_cast<char*>(&tamanho), sizeof tamanho) != qint64(sizeof tamanho) || tamanho < 0)
            throw incompleto();
        registro.resize(qsizetype(tamanho));
        if (leitura.read(registro.data(), tamanho) != tamanho) throw incompleto();
        TnLeitorListagem s(registro.constData(), registro.size());
        listagemLer(s, r);
        // Asked before the callback, so a record that ended too soon is never delivered half
        // filled.
        if (!s.Ok()) throw incompleto();
        linha(r);
    }
}

// ------------------------------------------------------------------ destination

TnParametrosLeiaute::TnParametrosLeiaute(int leiaute, const QStringList& nomes, TnTexto texto, bool restrito)
    : m_leiaute(leiaute), m_nomes(nomes), m_texto(std::move(texto)), m_restrito(restrito)
{
}

bool TnParametrosLeiaute::Nomeado(const char* nome) const
{
    // Without the restriction every name counts as named; with it, only those in the list,
    // ignoring case.
    return !m_restrito || m_nomes.contains(QLatin1String(nome), Qt::CaseInsensitive);
}

QString TnParametrosLeiaute::Texto(const char* nome) const
{
    // Asking for a parameter the layout's table row does not name raises an exception instead of
    // returning an empty text, so a mismatch between table and layout shows at once.
    if (!Nomeado(nome))
        throw EnException(QStringLiteral("O leiaute %1 lê o parâmetro %2, que a sua linha da tabela de leiautes não "
                                         "nomeia.")
                              .arg(m_leiaute)
                              .arg(QLatin1String(nome)));
    return m_texto ? m_texto(nome).trimmed() : QString();
}

// A blank or non-numeric text gives 0, but an unnamed parameter still raises the exception from
// Texto.
int TnParametrosLeiaute::Inteiro(const char* nome) const
{
    bool ok = false;
    const int n = Texto(nome).toInt(&ok);
    return ok ? n : 0;
}

TnDestinoRem::TnDestinoRem() = default;
TnDestinoRem::~TnDestinoRem() = default;

// Gives the codes in ascending order as one text, such as "3,7,12", or an empty text if the bank
// has no account.
QString TnDestinoRem::PegarCodigosCaixaConta(int banco)
{
    QStringList codigos;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOCAIXACONTA from CAIXACONTA where CODIGOBANCO = ? order by CODIGOCAIXACONTA"), {banco});
    while (q.next()) codigos << QString::number(q.value(0).toLongLong());
    return codigos.join(u',');
}

// Looks up the account by bank, branch and number, and by codigoCedente too when it is not blank.
// If several match, the lowest code wins because of the ordering. When none does, it returns false
// and leaves codigo unchanged.
bool TnDestinoRem::VerificarCfgBancaria(QVariant& codigo, int banco, int agencia, qint64 conta,
                                        const QString& codigoCedente)
{
    QString sql = QStringLiteral(
        "select CODIGOCAIXACONTA from CAIXACONTA where CODIGOBANCO = ? and NUMEROAGENCIA = ? and NUMEROCONTA = ?");
    QVariantList valores{banco, agencia, conta};
    if (!codigoCedente.trimmed().isEmpty()) {
        sql += QStringLiteral(" and CODIGOCEDENTE = ?");
        valores << codigoCedente.trimmed();
    }
    sql += QStringLiteral(" order by CODIGOCAIXACONTA");
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    if (!q.next()) return false;
    codigo = q.value(0).toInt();
    return true;
}

// Default for layouts that only read returns: one that writes a remittance must override it.
void TnDestinoRem::Gravar(const TnArgsRemessa&)
{
    throw EnException(QStringLiteral("Este leiaute não gera arquivo de remessa."));
}

// Returns the stored file number and leaves the next one in the table: with 41 stored it returns
// 41 and writes 42; with null it returns 0 and writes 1.
qint64 TnDestinoRem::TomarNumeroArquivo(int caixaConta)
{
    TnDMConexao& con = nDMConexao();
    // Inside the run's transaction, a rollback also undoes the increment, so a run that fails does
    // not use up a number.
    if (!con.InTransaction())
        throw EnException(QStringLiteral("O número do arquivo de remessa só é tomado dentro da transação da remessa."));
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CAIXACONTA"), QStringLiteral("NUMEROARQREM"), caixaConta);
    const QVariant lido = nDMSQLDataSet().PegarValorCampo(QStringLiteral("CAIXACONTA"), QStringLiteral("NUMEROARQREM"),
                                                          TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {caixaConta}));
    const qint64 numero = lido.isNull() || !lido.isValid() ? 0 : lido.toLongLong();
    con.Executar(QStringLiteral("update CAIXACONTA set NUMEROARQREM = ? where CODIGOCAIXACONTA = ?"), {numero + 1, caixaConta});
    return numero;
}

// Default for layouts that only write remittances: one that reads a return must override it.
void TnDestinoRem::Ler(const QString&, const QString&, const QString&, const QDate&)
{
    throw EnException(QStringLiteral("Este leiaute não lê arquivo de retorno."));
}

// Starts a new output file, discarding one still open. QSaveFile writes to a temporary file, so
// whatever exists under this path stays as it is until ConcluirArquivo.
void TnDestinoRem::AbrirArquivo(const QString& caminho)
{
    DescartarArquivo();
    m_caminho = caminho;
    auto f = std::make_unique<QSaveFile>(caminho);
    if (!f->open(QIODevice::WriteOnly))
        throw EnException(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(caminho, f->errorString()));
    m_arquivo = std::move(f);
}

void TnDestinoRem::GravarRegistro(const QString& registro, const QString& nomeRegistro, int tamanho, bool fimDeLinha)
{
    // Fixed-width records must have their exact length, or the columns after a wrong field would
    // be misread. tamanho leaves out the line end: for 240 positions, a text of 239 is refused and
    // nothing of it is written.
    if (registro.size() != tamanho)
        throw EnException(QStringLiteral("Registro %1 com %2 posições (esperado %3).")
                              .arg(nomeRegistro).arg(registro.size()).arg(tamanho));
    QByteArray b = ParaWindows1252Remessa(registro);
    if (fimDeLinha) b.append("\r\n", 2);
    GravarBytes(b);
}

void TnDestinoRem::GravarBytes(const QByteArray& b)
{
    if (!m_arquivo) throw EnException(QStringLiteral("Arquivo de remessa não aberto."));
    if (m_arquivo->write(b) != b.size())
        throw EnException(QStringLiteral("Falha ao gravar o arquivo %1: %2").arg(m_caminho, m_arquivo->errorString()));
}

void TnDestinoRem::ConcluirArquivo()
{
    // Without an open file there is nothing to finish, and the call does nothing.
    if (!m_arquivo) return;
    // Taken out of the member first, so no file counts as open afterwards, even if the commit
    // throws.
    std::unique_ptr<QSaveFile> f = std::move(m_arquivo);
    if (!f->commit())
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_caminho, f->errorString()));
}

void TnDestinoRem::DescartarArquivo()
{
    // Cancelling first makes sure the target is not replaced. Harmless when no file is open, so
    // error paths may call it at any point.
    if (m_arquivo) m_arquivo->cancelWriting();
    m_arquivo.reset();
}

// ------------------------------------------------------------------ managers

void nremessa::TnGerente::recolherMensagens(TnRemessaDados* d)
{
    if (!d) return;
    m_mensagens += d->GetMensagens();
    m_erros += d->ErrosRecebimento;
}

// Order matters throughout: parameters and shared module first, then the rows, then the file. An
// exception leaves neither database changes nor a new file from the steps up to the commit.
void TnGerenteRemessa::Executar()
{
    if (!m_origem || !m_destino) throw EnException(QStringLiteral("Remessa sem origem ou sem destino."));
    m_mensagens.clear();
    m_erros.clear();
    m_origem->SetParametros(m_parametros);
    m_destino->SetParametros(m_parametros);
    // From here both objects work on the same data set, so the rows the origin adds are those the
    // destination walks through.
    m_destino->CompartilharDMRemessa(*m_origem);
    TnListagemRemessa* listagem = m_destino->ListagemLinhas();
    // The listing belongs to the destination and may still hold the rows of an earlier run.
    if (listagem) listagem->Limpar();
    // Both ends get the same pointer, so writing and reading agree on the storage; a null one
    // means the rows go through the data set.
    m_origem->GuardarEmListagem(listagem);
    m_destino->GuardarEmListagem(listagem);
    auto p = [this](const char* n) { return m_origem->ParamTexto(QString::fromLatin1(n)); };

    TnDMConexao& con = nDMConexao();
    con.StartTransaction();
    // The depth right after starting, which may be more than 1 if the caller already had a
    // transaction open. It marks how far the error path may roll back.
    const int nivel = con.TransactionDepth();
    try {
        m_origem->Gerar();
        // Read from the origin's parameters after Gerar, so a value the origin set while
        // generating also reaches the destination.
        TnArgsRemessa a;
        a.CodigoEscrit = p("pCodigoEscrit");
        a.Data = p("pData");
        a.Mensagem = p("pMensagem");
        a.CaminhoArquivo = p("pCaminhoArquivo");
        a.EmissaoBoleto = p("pEmissaoBoleto");
        a.NossoNumero = p("pNossoNumero");
        a.Juro = p("pJuro");
        a.Multa = p("pMulta");
        a.Protesto = p("pProtesto");
        a.ProtestoDias = p("pProtestoDias");
        a.Carteira = p("pCarteira");
        a.PostagemTitulo = p("pPostagemTitulo");
        a.TipoCobranca = p("pTipoCobranca");
        a.EspecieTitulo = p("pEspecieTitulo");
        a.BxaDevolucao = p("pBxaDevolucao");
        a.BxaDevolucaoDias = p("pBxaDevolucaoDias");
        a.ProducaoTeste = p("pProducaoTeste");
        a.CaixaConta = int(m_origem->ParamInteiro(QStringLiteral("pContaCaixa")));
        a.PrefixoNossoNumero = p("pPrefixoNossoNumero");
        m_destino->Gravar(a);
        recolherMensagens(m_origem);
        recolherMensagens(m_destino);
        // Whether a file was opened decides if the run counts. The messages were collected before
        // this, so the reasons for an empty run still reach the caller.
        if (!m_destino->ArquivoAberto()) {
            // Nothing written: nothing of the run is kept.
            con.RollBack();
            return;
        }
        con.Commit();
    } catch (...) {
        // Throws away the partial file, then rolls back every level opened since this run began.
        // If the run started at depth 2, the loop stops at depth 1 and the caller's own
        // transaction stays open.
        m_destino->DescartarArquivo();
        while (con.TransactionDepth() >= nivel) con.RollBack();
        throw;
    }
    // Comes after the commit, so that a file never appears for changes the database refused.
    m_destino->ConcluirArquivo();
}

// Runs the reading of a return file. No transaction is opened here, so any that is needed must
// come from the layout or the caller.
void TnGerenteRetorno::Executar()
{
    if (!m_destino) throw EnException(QStringLiteral("Retorno sem leiaute."));
    m_mensagens.clear();
    m_erros.clear();
    m_destino->SetParametros(m_parametros);
    const QVariant baixa = m_destino->Parametro(QStringLiteral("pDataBaixa"));
    QDate dataBaixa = baixa.toDate();
    // toDate understands a date or an ISO text; another non-blank text, such as 05/03/2024, goes
    // to StrToDateBR. A blank parameter leaves the date invalid, and Ler receives it so.
    if (!dataBaixa.isValid() && !baixa.toString().trimmed().isEmpty()) dataBaixa = StrToDateBR(baixa.toString());
    try {
        m_destino->Ler(m_destino->ParamTexto(QStringLiteral("pCodigoEscrit")),
                       m_destino->ParamTexto(QStringLiteral("pCaminhoArquivo")),
                       m_destino->ParamTexto(QStringLiteral("pTipoCobranca")), dataBaixa);
    } catch (...) {
        // What the reading told before it was refused goes with the refusal.
        recolherMensagens(m_destino);
        throw;
    }
    recolherMensagens(m_destino);
}

// ------------------------------------------------------------------ helpers

QByteArray ParaWindows1252Remessa(const QString& texto) { return larguraFixa::ParaWindows1252(texto); }

QString DeWindows1252Remessa(const QByteArray& bytes) { return larguraFixa::DeWindows1252(bytes.constData(), bytes.size()); }

// Calls back for each non-empty line with its number in the file, counted from 1. CR, LF and CRLF
// all end a line, and empty lines are counted but not delivered. For "A", CRLF, CRLF, "B" the
// calls are 1 with A and 3 with B.
void PercorrerLinhasArquivo(const QString& caminho, const std::function<void(int numero, const QString& texto)>& linha)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EnException(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(caminho, f.errorString()));
    const QByteArray dados = f.readAll();
    f.close();
    qsizetype inicio = 0;
    int numero = 0;
    const qsizetype n = dados.size();
    // Runs one step past the last byte, where a line end is assumed, so a last line without its
    // own terminator is delivered too.
    for (qsizetype i = 0; i <= n; ++i) {
        const bool fim = i == n;
        const char c = fim ? '\n' : dados.at(i);
        if (c != '\r' && c != '\n') continue;
        // The file ended exactly at a line end: there is no further line to count.
        if (fim && i == inicio) break;
        ++numero;
        if (i > inicio) linha(numero, larguraFixa::DeWindows1252(dados.constData() + inicio, i - inicio));
        // Skips the LF of a CRLF pair, which would otherwise count as an extra empty line.
        if (c == '\r' && i + 1 < n && dados.at(i + 1) == '\n') ++i;
        inicio = i + 1;
    }
}

// Keeps each line's number from the file, so positions in the list and line numbers drift apart
// after an empty line.
QList<TnLinhaArquivo> LerLinhasArquivo(const QString& caminho)
{
    QList<TnLinhaArquivo> linhas;
    PercorrerLinhasArquivo(caminho, [&linhas](int numero, const QString& texto) { linhas.append({numero, texto}); });
    return linhas;
}

bool ValidarCEP(const QString& cep) { return LimparStrToInteger(TirarMascaraCEP(cep)).size() != 8; }
