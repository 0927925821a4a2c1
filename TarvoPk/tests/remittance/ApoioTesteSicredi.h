#pragma once
// Support of the Sicredi CNAB 400 tests (test_remessa_sicredi*.cpp): the
// remittance fixture with its receivables, and the return fixture that
// writes return files line by line and reads them through the layout.
#include "ApoioTesteRemessa.h"
#include "nTestes.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoRemDestSICREDI400_U.h"
#include "remittance/TarvoRemessaOrigem_U.h"
#include "remittance/TarvoDPGerarRetorno_U.h"
#include "remittance/TarvoDPGerarRemessa_U.h"
#include "remittance/TarvoRRRemessa_U.h"
#include "records/receivables/TarvoDMContaRecebida_U.h"
#include "dados_plano_contas.h"
#include "core/nExceptions.h"
#include "core/nMensagens.h"
#include "core/nRegistro.h"
#include "registration/nAction.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace apoio_sicredi {

struct TPosicao {
    int a, b;
    const char* esperado;
};

class RemessaSicrediTeste : public apoio_remessa::TnTesteArquivoBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        CriarPasta(QStringLiteral("remessa_sicredi"));
        InserirEscritorio();
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Escritório Um Ltda"},
                          {"TIPOINSCR", 1}, {"INSCRFEDERAL", "12.345.678/0001-95"}, {"SIGLAESTADO", "SC"},
                          {"CODIGOMUNIC", 4205}});
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 748}, {"NOMEBANCO", "SICREDI"}, {"POSTOBENEFICIARIO", "0"}});
        Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 748}, {"NUMEROAGENCIA", 123}, {"DIGITOAGENCIA", "45"}});
        // The municipality of the client, and one whose other code equals
        // it: a join on that code would name the wrong city.
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 4205}, {"NOMEMUNIC", "Florianópolis"},
                              {"CODIGOMUNICIPIO", 100}});
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 100}, {"NOMEMUNIC", "Curitiba"},
                              {"CODIGOMUNICIPIO", 4205}});
        Conta(7, "12345", 40);
        Cliente(10, "Cliente Ação Ltda");
    }
    void TearDown() override
    {
        TnTesteBanco::TearDown();
        SetRelogio(nullptr);
    }

    static void Conta(int codigo, const QVariant& cedente, const QVariant& numeroArq, const QVariant& convenio = "1")
    {
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", "Sicredi"}, {"CODIGOBANCO", 748},
                               {"NUMEROAGENCIA", 123}, {"NUMEROCONTA", 98765}, {"DIGITOCONTA", "1"},
                               {"TAXAMULTACONTA", "2.00"}, {"TAXAJUROCONTA", "3.00"}, {"TARIFABANCARIA", "1.50"},
                               {"NUMEROCONVENIO", convenio}, {"CODIGOCEDENTE", cedente}, {"NUMEROARQREM", numeroArq}});
    }
    static void Cliente(int codigo, const QString& nome, const QString& cep = "88000-100")
    {
        Inserir("CLIENTE", {{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", nome}, {"TIPOINSCR", 1},
                            {"INSCRFEDERAL", "98.765.432/0001-10"}, {"LOGRADCLIENTE", "Rua"},
                            {"ENDERECOCLIENTE", "das Flores"}, {"NUMENDERCLIENTE", "12"}, {"COMPLENDERCLIENTE", "Sala 3"},
                            {"BAIRROENDERCLIENTE", "Centro"}, {"CEPENDERCLIENTE", cep}, {"SIGLAESTADO", "SC"},
                            {"CODIGOMUNIC", 4205}});
    }
    static void Receber(const QString& dcto, const char* valor, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", dcto}, {"CODIGOCLIENTE", 10},
                      {"DATAEMISSAOCR", QDate(2024, 2, 1)}, {"DATAVCTOCR", QDate(2024, 3, 1)},
                      {"VALORCR", QString::fromLatin1(valor)}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 2, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        Inserir("CONTARECEBER", v);
    }
    static QVariant NossoNumero(const QString& dcto)
    {
        return Valor("select NOSSONUMERO from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = ?", {dcto});
    }

    // The parameters of a registered remittance of account 7.
    QVariantMap Parametros(const QString& arquivo) const
    {
        return {{"pCodigoEscrit", "1"}, {"pContaCaixa", "7"}, {"pCaminhoArquivo", Caminho(arquivo)},
                {"pEmissaoBoleto", "1"}, {"pNossoNumero", "7"}, {"pByte", "2"}, {"pJuro", "1"}, {"pProtesto", "1"},
                {"pProtestoDias", "5"}, {"pPostagemTitulo", "S"}, {"pTipoCobranca", "1"}, {"pEspecieTitulo", "A"}};
    }

    // Runs a remittance; returns the records of the file (empty when none).
    QStringList Remeter(const QVariantMap& p, TnMsgTree* msgs = nullptr, QList<TnMensagemRemessa>* mensagens = nullptr,
                        TnFormaNegativacao neg = TnFormaNegativacao::Nenhuma, int diasNeg = 0)
    {
        TnOrigemRemessa origem;
        origem.MsgExibir = msgs != nullptr;
        origem.MsgLista = msgs;
        TTarvoRemDestSICREDI400 destino;
        destino.SetFormaNegativacao(neg);
        destino.SetNumeroDiasNegativacaoAutomatica(diasNeg);
        ExecutarRemessa(origem, destino, p, mensagens);
        return LerRegistros(p.value("pCaminhoArquivo").toString());
    }
    static QStringList LerRegistros(const QString& caminho)
    {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray b = f.readAll();
        EXPECT_TRUE(b.endsWith("\r\n"));
        QStringList r;
        for (const QByteArray& l : b.split('\n')) {
            if (l.isEmpty()) continue;
            EXPECT_TRUE(l.endsWith('\r'));
            r << QString::fromLatin1(l.chopped(1));
        }
        return r;
    }
    static void Conferir(const QString& registro, const std::vector<TPosicao>& tabela, const char* nome)
    {
        ASSERT_EQ(registro.size(), 400) << nome;
        for (const TPosicao& p : tabela)
            EXPECT_EQ(registro.mid(p.a - 1, p.b - p.a + 1), QString::fromUtf8(p.esperado))
                << nome << " posições " << p.a << "-" << p.b;
    }
};

class RetornoSicrediTeste : public RemessaSicrediTeste {
protected:
    void TearDown() override
    {
        // The layout frees its data module before the test's modules go.
        m_destino.reset();
        RemessaSicrediTeste::TearDown();
    }
    // A return line: a blank record with the given fields by position.
    static QString Linha(std::initializer_list<std::pair<int, QString>> campos)
    {
        QString l(400, u' ');
        for (const auto& [p, t] : campos) l.replace(p - 1, t.size(), t);
        return l;
    }
    static QString Header(const QString& cedente = "12345")
    {
        return Linha({{1, "02RETORNO01COBRANCA"}, {27, cedente}, {77, "748"}, {80, "SICREDI"}, {395, "000001"}});
    }
    // A detail: type at 14, byte and sequence of the our-number, occurrence,
    // its date, the paid amount and the other amounts (13 digits each).
    static QString Detalhe(const QString& seq, const QString& ocorrencia, const QString& pago,
                           std::initializer_list<std::pair<int, QString>> outros = {}, QChar tipo = u'A',
                           QChar byte = u'2')
    {
        QString l = Linha({{1, "1"}, {14, QString(tipo)}, {48, "24"}, {50, QString(byte)}, {51, seq},
                           {109, ocorrencia}, {111, "150324"}, {254, pago}});
        for (const auto& [p, t] : outros) l.replace(p - 1, t.size(), t);
        return l;
    }
    static QString Trailer() { return Linha({{1, "9"}}); }
    // Writes the lines with `fim` after each (none after the last one when
    // `semFimNaUltima`), each record of 400 positions numbered at 395-400 by
    // its place, as the bank numbers them (a line the test cut is left as
    // it is).
    QString Gravar(const QString& nome, const QStringList& linhas, const QString& fim = "\r\n",
                   bool semFimNaUltima = false)
    {
        const QString c = Caminho(nome);
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QStringList numeradas = linhas;
        for (int i = 0; i < numeradas.size(); ++i)
            if (numeradas[i].size() >= 400) numeradas[i].replace(394, 6, QString::number(i + 1).rightJustified(6, u'0'));
        QString t = numeradas.join(fim);
        if (!semFimNaUltima) t += fim;
        f.write(t.toLatin1());
        return c;
    }
    // Reads and posts a return; the layout stays for the rows and messages.
    void Ler(const QString& caminho, bool importarTarifa = false, const QString& escrit = "1")
    {
        m_destino = std::make_unique<TTarvoRemDestSICREDI400>();
        m_destino->SetImportarTarifa(importarTarifa);
        TnGerenteRetorno g;
        g.SetParametros({{"pCodigoEscrit", escrit}, {"pCaminhoArquivo", caminho}});
        g.SetDestino(m_destino.get());
        g.Executar();
        m_mensagens = g.GetMensagens();
        // The rows the return left in its listing, back in the data set.
        LinhasDaListagem(*m_destino);
    }
    // Status of each row, in order.
    QList<int> Status()
    {
        QList<int> s;
        TnClientDataSet* ds = m_destino->DMRemessa()->nClientDataSet;
        for (ds->First(); !ds->Eof(); ds->Next()) s << ds->FieldByName("TipoInscr")->AsInteger();
        return s;
    }
    Decimal CampoLinha(int linha, const char* campo)
    {
        TnClientDataSet* ds = m_destino->DMRemessa()->nClientDataSet;
        ds->SetRecNo(linha);
        return ds->FieldByName(QString::fromLatin1(campo))->AsDecimal();
    }

    std::unique_ptr<TTarvoRemDestSICREDI400> m_destino;
    QList<TnMensagemRemessa> m_mensagens;
};

// The return process created by name, released with the test.
class ProcessoRetornoSicrediTeste : public RetornoSicrediTeste {
protected:
    TTarvoDPGerarRetorno* Processo()
    {
        auto* dp = CriarDMNovoComo<TTarvoDPGerarRetorno>("TTarvoDPGerarRetorno");
        EXPECT_NE(dp, nullptr);
        m_guardaProcesso = std::make_unique<TnDMGuard>(dp);
        return dp;
    }
    std::unique_ptr<TnDMGuard> m_guardaProcesso;
};

} // namespace apoio_sicredi
