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
#include <QDataStream>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryFile>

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
    return QStringLiteral("As contas abaixo não possuem Nosso Número (boleto não emitido) e ficaram fora da remessa:");
}

QString TarvoSGerarRemessaNossoNumero()
{
    return QStringLiteral("A conta %s não possui Nosso Número e ficou fora do arquivo de remessa.");
}

QString TarvoSRemessaSemRegistros() { return QStringLiteral("Não possui registros!"); }

// ------------------------------------------------------------------ the data set's fields

struct TnRemessaDados::Campos {
    TnField *CodigoBanco, *TipoInscr, *InscrFederal, *NumeroAgencia, *NumeroConta, *DigitoConta, *NumeroConvenio,
        *DigitoAgencia, *NomeEscrit, *CodigoEscrit, *ValorCR, *NomeBanco, *SeqRegLote, *NossoNumero, *NumeroDctoCR,
        *DataVctoCR, *DataEmissaoCR, *TaxaJuroConta, *TaxaMultaConta, *TipoInscrCli, *InscrFederalCli,
        *RazaoSocialCliente, *LogradCliente, *EnderecoCliente, *NumEnderCliente, *ComplEnderCliente,
        *BairroEnderCliente, *CEPEnderCliente, *NomeMunic, *SiglaEstado, *TarifaBancaria, *DescontoConta,
        *CodigoCliente, *CodigoCaixaConta, *NumeroConvenioRem, *CodigoCedente, *LogradEscrit, *EnderecoEscrit,
        *NumEnderEscrit, *ComplEnderEscrit, *BairroEnderEscrit, *CepEnderEscrit, *SiglaEstadoEscrit, *MunicEscrit;
};

namespace {

QVariant dataOuNula(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// A text cut to the field's size: the data set keeps what fits.
QVariant texto(TnField* f, const QString& t)
{
    if (t.isEmpty()) return QVariant();
    return f->Size() > 0 && t.size() > f->Size() ? t.left(f->Size()) : t;
}

} // namespace

TnRemessaDados::TnRemessaDados() = default;
TnRemessaDados::~TnRemessaDados() = default;

void TnRemessaDados::SetParametros(const QVariantMap& parametros)
{
    m_parametros.clear();
    for (auto it = parametros.begin(); it != parametros.end(); ++it) SetParametro(it.key(), it.value());
}

void TnRemessaDados::SetParametro(const QString& nome, const QVariant& valor) { m_parametros.insert(nome.toUpper(), valor); }

QVariant TnRemessaDados::Parametro(const QString& nome) const { return m_parametros.value(nome.toUpper()); }

QString TnRemessaDados::ParamTexto(const QString& nome) const
{
    const QVariant v = Parametro(nome);
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString().trimmed();
}

qint64 TnRemessaDados::ParamInteiro(const QString& nome, qint64 padrao) const
{
    bool ok = false;
    const qint64 n = ParamTexto(nome).toLongLong(&ok);
    return ok ? n : padrao;
}

TnDMClientDataSet* TnRemessaDados::DMRemessa()
{
    if (!m_dm) {
        TnDataModule* dm = CriarDMNovo(QStringLiteral("TTarvoDMRemessa"));
        auto* d = dynamic_cast<TnDMClientDataSet*>(dm);
        if (!d) {
            if (dm) DestruirDMDefinitivo(dm);
            throw EnException(QStringLiteral("O módulo de remessa (TTarvoDMRemessa) não está disponível."));
        }
        m_dmDono = std::shared_ptr<TnDMClientDataSet>(d, [](TnDMClientDataSet* p) { DestruirDMDefinitivo(p); });
        m_dm = d;
    }
    return m_dm;
}

void TnRemessaDados::CompartilharDMRemessa(TnRemessaDados& outro)
{
    outro.DMRemessa();
    m_dmDono = outro.m_dmDono;
    m_dm = outro.m_dm;
    m_campos.reset();
}

void TnRemessaDados::ligarCampos()
{
    if (m_campos) return;
    TnClientDataSet* ds = DMRemessa()->nClientDataSet;
    auto f = [ds](const char* n) { return ds->FieldByName(QString::fromLatin1(n)); };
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

void TnRemessaDados::Adicionar(bool flag)
{
    Q_UNUSED(flag);
    ligarCampos();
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

void TnRemessaDados::LerRegistroAtual()
{
    ligarCampos();
    const Campos& c = *m_campos;
    TnRegistroRemessa& r = Registro;
    r.CodigoBanco = c.CodigoBanco->AsInteger();
    r.TipoInscr = c.TipoInscr->AsInteger();
    r.InscrFederal = c.InscrFederal->AsString();
    r.NumeroAgencia = c.NumeroAgencia->AsInteger();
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
    return m_mensagens.at(m_proxima++).Texto.trimmed();
}

// ------------------------------------------------------------------ rows on disk

namespace {

// A record as the listing stores it: every field, texts in UTF-8, amounts
// as their exact text, dates as day numbers (0: none).
void listagemGravarTexto(QDataStream& s, const QString& t) { s << t.toUtf8(); }
QString listagemLerTexto(QDataStream& s)
{
    QByteArray b;
    s >> b;
    return QString::fromUtf8(b);
}
void listagemGravarValor(QDataStream& s, const Decimal& v) { s << v.toString().toLatin1(); }
Decimal listagemLerValor(QDataStream& s)
{
    QByteArray b;
    s >> b;
    return Decimal::fromString(QString::fromLatin1(b));
}
void listagemGravarData(QDataStream& s, const QDate& d) { s << qint64(d.isValid() ? d.toJulianDay() : 0); }
QDate listagemLerData(QDataStream& s)
{
    qint64 j = 0;
    s >> j;
    return j == 0 ? QDate() : QDate::fromJulianDay(j);
}

void listagemGravar(QDataStream& s, const TnRegistroRemessa& r)
{
    s << qint32(r.CodigoBanco) << qint32(r.TipoInscr);
    listagemGravarTexto(s, r.InscrFederal);
    s << qint32(r.NumeroAgencia) << qint64(r.NumeroConta);
    for (const QString* t : {&r.DigitoConta, &r.NumeroConvenio, &r.DigitoAgencia, &r.NomeEscrit}) listagemGravarTexto(s, *t);
    s << qint32(r.CodigoEscrit);
    listagemGravarValor(s, r.ValorCR);
    listagemGravarTexto(s, r.NomeBanco);
    s << qint32(r.SeqRegLote);
    listagemGravarTexto(s, r.NossoNumero);
    listagemGravarTexto(s, r.NumeroDctoCR);
    listagemGravarData(s, r.DataVctoCR);
    listagemGravarData(s, r.DataEmissaoCR);
    listagemGravarValor(s, r.TaxaJuroConta);
    listagemGravarValor(s, r.TaxaMultaConta);
    s << qint32(r.TipoInscrCli);
    for (const QString* t : {&r.InscrFederalCli, &r.RazaoSocialCliente, &r.LogradCliente, &r.EnderecoCliente})
        listagemGravarTexto(s, *t);
    s << qint32(r.NumEnderCliente);
    for (const QString* t : {&r.ComplEnderCliente, &r.BairroEnderCliente, &r.CEPEnderCliente, &r.NomeMunic, &r.SiglaEstado})
        listagemGravarTexto(s, *t);
    listagemGravarValor(s, r.TarifaBancaria);
    listagemGravarValor(s, r.DescontoConta);
    s << qint32(r.CodigoCliente) << qint32(r.CodigoCaixaConta);
    for (const QString* t : {&r.NumeroConvenioRem, &r.CodigoCedente, &r.LogradEscrit, &r.EnderecoEscrit}) listagemGravarTexto(s, *t);
    s << qint32(r.NumEnderEscrit);
    for (const QString* t : {&r.ComplEnderEscrit, &r.BairroEnderEscrit, &r.CepEnderEscrit, &r.SiglaEstadoEscrit,
                             &r.MunicEscrit})
        listagemGravarTexto(s, *t);
}

void listagemLer(QDataStream& s, TnRegistroRemessa& r)
{
    qint32 i = 0;
    qint64 l = 0;
    s >> i;
    r.CodigoBanco = i;
    s >> i;
    r.TipoInscr = i;
    r.InscrFederal = listagemLerTexto(s);
    s >> i;
    r.NumeroAgencia = i;
    s >> l;
    r.NumeroConta = l;
    for (QString* t : {&r.DigitoConta, &r.NumeroConvenio, &r.DigitoAgencia, &r.NomeEscrit}) *t = listagemLerTexto(s);
    s >> i;
    r.CodigoEscrit = i;
    r.ValorCR = listagemLerValor(s);
    r.NomeBanco = listagemLerTexto(s);
    s >> i;
    r.SeqRegLote = i;
    r.NossoNumero = listagemLerTexto(s);
    r.NumeroDctoCR = listagemLerTexto(s);
    r.DataVctoCR = listagemLerData(s);
    r.DataEmissaoCR = listagemLerData(s);
    r.TaxaJuroConta = listagemLerValor(s);
    r.TaxaMultaConta = listagemLerValor(s);
    s >> i;
    r.TipoInscrCli = i;
    for (QString* t : {&r.InscrFederalCli, &r.RazaoSocialCliente, &r.LogradCliente, &r.EnderecoCliente}) *t = listagemLerTexto(s);
    s >> i;
    r.NumEnderCliente = i;
    for (QString* t : {&r.ComplEnderCliente, &r.BairroEnderCliente, &r.CEPEnderCliente, &r.NomeMunic, &r.SiglaEstado})
        *t = listagemLerTexto(s);
    r.TarifaBancaria = listagemLerValor(s);
    r.DescontoConta = listagemLerValor(s);
    s >> i;
    r.CodigoCliente = i;
    s >> i;
    r.CodigoCaixaConta = i;
    for (QString* t : {&r.NumeroConvenioRem, &r.CodigoCedente, &r.LogradEscrit, &r.EnderecoEscrit}) *t = listagemLerTexto(s);
    s >> i;
    r.NumEnderEscrit = i;
    for (QString* t : {&r.ComplEnderEscrit, &r.BairroEnderEscrit, &r.CepEnderEscrit, &r.SiglaEstadoEscrit, &r.MunicEscrit})
        *t = listagemLerTexto(s);
}

} // namespace

struct TnListagemRemessa::Arquivo {
    QTemporaryFile arquivo;
    QDataStream escrita;
};

TnListagemRemessa::TnListagemRemessa() = default;
TnListagemRemessa::~TnListagemRemessa() = default;

void TnListagemRemessa::Limpar()
{
    m_arquivo.reset();
    m_quantidade = 0;
}

void TnListagemRemessa::Acrescentar(const TnRegistroRemessa& r)
{
    if (!m_arquivo) {
        auto a = std::make_unique<Arquivo>();
        a->arquivo.setFileTemplate(QDir(QDir::tempPath()).filePath(QStringLiteral("tarvo_listagem_XXXXXX")));
        if (!a->arquivo.open())
            throw EnException(QStringLiteral("Não foi possível criar o arquivo temporário da listagem: %1")
                                  .arg(a->arquivo.errorString()));
        a->escrita.setDevice(&a->arquivo);
        a->escrita.setVersion(QDataStream::Qt_6_0);
        m_arquivo = std::move(a);
    }
    listagemGravar(m_arquivo->escrita, r);
    if (m_arquivo->escrita.status() != QDataStream::Ok)
        throw EnException(QStringLiteral("Falha ao gravar o arquivo temporário da listagem: %1")
                              .arg(m_arquivo->arquivo.errorString()));
    ++m_quantidade;
}

void TnListagemRemessa::Percorrer(const std::function<void(const TnRegistroRemessa&)>& linha) const
{
    if (!m_arquivo || m_quantidade == 0) return;
    QTemporaryFile& f = m_arquivo->arquivo;
    f.flush();
    // A reader of its own over the same file; the writer goes on at the end.
    QFile leitura(f.fileName());
    if (!leitura.open(QIODevice::ReadOnly))
        throw EnException(QStringLiteral("Não foi possível ler o arquivo temporário da listagem: %1").arg(leitura.errorString()));
    QDataStream s(&leitura);
    s.setVersion(QDataStream::Qt_6_0);
    TnRegistroRemessa r;
    for (qint64 i = 0; i < m_quantidade; ++i) {
        listagemLer(s, r);
        if (s.status() != QDataStream::Ok)
            throw EnException(QStringLiteral("O arquivo temporário da listagem está incompleto."));
        linha(r);
    }
}

// ------------------------------------------------------------------ destination

TnDestinoRem::TnDestinoRem() = default;
TnDestinoRem::~TnDestinoRem() = default;

QString TnDestinoRem::PegarCodigosCaixaConta(int banco)
{
    QStringList codigos;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOCAIXACONTA from CAIXACONTA where CODIGOBANCO = ? order by CODIGOCAIXACONTA"), {banco});
    while (q.next()) codigos << QString::number(q.value(0).toLongLong());
    return codigos.join(u',');
}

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

void TnDestinoRem::Gravar(const TnArgsRemessa&)
{
    throw EnException(QStringLiteral("Este leiaute não gera arquivo de remessa."));
}

qint64 TnDestinoRem::TomarNumeroArquivo(int caixaConta)
{
    TnDMConexao& con = nDMConexao();
    if (!con.InTransaction())
        throw EnException(QStringLiteral("O número do arquivo de remessa só é tomado dentro da transação da remessa."));
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CAIXACONTA"), QStringLiteral("NUMEROARQREM"), caixaConta);
    const QVariant lido = nDMSQLDataSet().PegarValorCampo(QStringLiteral("CAIXACONTA"), QStringLiteral("NUMEROARQREM"),
                                                          TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {caixaConta}));
    const qint64 numero = lido.isNull() || !lido.isValid() ? 0 : lido.toLongLong();
    con.Executar(QStringLiteral("update CAIXACONTA set NUMEROARQREM = ? where CODIGOCAIXACONTA = ?"), {numero + 1, caixaConta});
    return numero;
}

void TnDestinoRem::Ler(const QString&, const QString&, const QString&, const QDate&)
{
    throw EnException(QStringLiteral("Este leiaute não lê arquivo de retorno."));
}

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
    if (!m_arquivo) return;
    std::unique_ptr<QSaveFile> f = std::move(m_arquivo);
    if (!f->commit())
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_caminho, f->errorString()));
}

void TnDestinoRem::DescartarArquivo()
{
    if (m_arquivo) m_arquivo->cancelWriting();
    m_arquivo.reset();
}

// ------------------------------------------------------------------ managers

void TnGerente::recolherMensagens(TnRemessaDados* d)
{
    if (!d) return;
    m_mensagens += d->GetMensagens();
    m_erros += d->ErrosRecebimento;
}

void TnGerenteRemessa::Executar()
{
    if (!m_origem || !m_destino) throw EnException(QStringLiteral("Remessa sem origem ou sem destino."));
    m_mensagens.clear();
    m_erros.clear();
    m_origem->SetParametros(m_parametros);
    m_destino->SetParametros(m_parametros);
    m_destino->CompartilharDMRemessa(*m_origem);
    auto p = [this](const char* n) { return m_origem->ParamTexto(QString::fromLatin1(n)); };

    TnDMConexao& con = nDMConexao();
    con.StartTransaction();
    const int nivel = con.TransactionDepth();
    try {
        m_origem->Gerar();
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
        if (!m_destino->ArquivoAberto()) {
            // Nothing written: nothing of the run is kept.
            con.RollBack();
            return;
        }
        con.Commit();
    } catch (...) {
        m_destino->DescartarArquivo();
        while (con.TransactionDepth() >= nivel) con.RollBack();
        throw;
    }
    m_destino->ConcluirArquivo();
}

void TnGerenteRetorno::Executar()
{
    if (!m_destino) throw EnException(QStringLiteral("Retorno sem leiaute."));
    m_mensagens.clear();
    m_erros.clear();
    m_destino->SetParametros(m_parametros);
    const QVariant baixa = m_destino->Parametro(QStringLiteral("pDataBaixa"));
    QDate dataBaixa = baixa.toDate();
    if (!dataBaixa.isValid() && !baixa.toString().trimmed().isEmpty()) dataBaixa = StrToDateBR(baixa.toString());
    m_destino->Ler(m_destino->ParamTexto(QStringLiteral("pCodigoEscrit")),
                   m_destino->ParamTexto(QStringLiteral("pCaminhoArquivo")),
                   m_destino->ParamTexto(QStringLiteral("pTipoCobranca")), dataBaixa);
    recolherMensagens(m_destino);
}

// ------------------------------------------------------------------ helpers

QByteArray ParaWindows1252Remessa(const QString& texto) { return larguraFixa::ParaWindows1252(texto); }

QString DeWindows1252Remessa(const QByteArray& bytes) { return larguraFixa::DeWindows1252(bytes.constData(), bytes.size()); }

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
    for (qsizetype i = 0; i <= n; ++i) {
        const bool fim = i == n;
        const char c = fim ? '\n' : dados.at(i);
        if (c != '\r' && c != '\n') continue;
        if (fim && i == inicio) break;
        ++numero;
        if (i > inicio) linha(numero, larguraFixa::DeWindows1252(dados.constData() + inicio, i - inicio));
        if (c == '\r' && i + 1 < n && dados.at(i + 1) == '\n') ++i;
        inicio = i + 1;
    }
}

QList<TnLinhaArquivo> LerLinhasArquivo(const QString& caminho)
{
    QList<TnLinhaArquivo> linhas;
    PercorrerLinhasArquivo(caminho, [&linhas](int numero, const QString& texto) { linhas.append({numero, texto}); });
    return linhas;
}

bool ValidarCEP(const QString& cep) { return LimparStrToInteger(TirarMascaraCEP(cep)).size() != 8; }
