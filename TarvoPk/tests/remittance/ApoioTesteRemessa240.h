/*
 * Takes a CNAB 240 layout through a whole cycle on a fixed clock, an emptied folder and a freshly
 * filled database. Outgoing rows pass through the base fixture's manager, and the written file
 * comes back as Windows-1252 records to be checked by position. Incoming files are posted through
 * a layout that stays in m_destino, while its messages and listed rows are copied to m_mensagens
 * and m_linhas for the test to read. A further read replaces all three.
 */
#pragma once
// Support of the CNAB 240 layout tests: an office with one client, cash
// accounts, remittance rows run through the remittance manager, return files
// built record by record, and the rows and receipts a return leaves.
#include "ApoioTesteRemessa.h"
#include "nTestes.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nMensagens.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "larguraFixa/nLarguraFixa.h"
#include "registration/nDMClientDataSet.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <initializer_list>
#include <utility>
#include <vector>

namespace apoio_remessa240 {

using TPosicao240 = apoio_remessa::TPosicao;

// Runs of zeros and blanks for expected fields and built records: Z(3) is "000".
inline QString Z(int n) { return QString(n, u'0'); }
inline QString B(int n) { return QString(n, u' '); }

class TnTesteRemessa240 : public apoio_remessa::TnTesteArquivoBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // With the clock held at 05/03/2024 10:11:12, dates and times written from it can be
        // compared as fixed text.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)); });
        CriarPasta(QStringLiteral("remessa_cnab240"));
        InserirEscritorio();
        InserirCliente();
    }
    void TearDown() override
    {
        // The layout goes first, because it works with a data module that must not outlive the
        // base fixture's teardown.
        m_destino.reset();
        TnTesteBanco::TearDown();
        // The clock is set outside the fixture, so the fixed time is taken off here or it would
        // reach later tests.
        SetRelogio(nullptr);
    }

    // The file number is a QVariant, so an account can start with a null one. Interest, fine and
    // fee are zero here, whereas the rows of LinhaBase carry rates of 3.00 and 2.00 themselves.
    static void Conta(int codigo, int banco, int agencia, qint64 conta, const QVariant& numeroArq,
                      const QString& cedente = QString())
    {
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", QString::number(banco)},
                               {"CODIGOBANCO", banco}, {"NUMEROAGENCIA", agencia}, {"NUMEROCONTA", conta},
                               {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"},
                               {"DIGITOCONTA", "9"}, {"NUMEROCONVENIO", "3294860"}, {"NUMEROCONVENIOREMESSA", "3294860"},
                               {"CODIGOCEDENTE", cedente}, {"NUMEROARQREM", numeroArq}});
    }
    static void Receber(const QString& dcto, const QString& valor, qint64 nosso, int conta)
    {
        InserirReceber(dcto, valor, nosso, conta);
    }

    // A remittance row as the origin fills it.
    static TnRegistroRemessa LinhaBase(int banco, int conta, int agencia, qint64 numeroConta, const QString& dcto,
                                       const QString& nosso)
    {
        TnRegistroRemessa r = LinhaCompleta(banco, conta, agencia, numeroConta, dcto, nosso);
        // The same agreement number that Conta stores, so row and cash account agree.
        r.NumeroConvenioRem = "3294860";
        return r;
    }

    // Writes the rows through the remittance manager; the file's records, or
    // none when no file was written. Every record ends with CR LF but the
    // last when `ultimoSemFim`.
    QStringList RemeterPor(TnDestinoRem& destino, const QList<TnRegistroRemessa>& linhas, const QVariantMap& p,
                           QList<TnMensagemRemessa>* mensagens = nullptr, bool ultimoSemFim = false)
    {
        return RemeterPeloGerente(destino, linhas, p, mensagens, ultimoSemFim, TnCodificacao::Windows1252);
    }
    static void Conferir(const QString& registro, const std::vector<TPosicao240>& tabela, const std::string& nome)
    {
        ConferirRegistro(registro, 240, tabela, nome);
    }

    // ---- returns
    static QString Registro240(std::initializer_list<std::pair<int, QString>> campos)
    {
        return RegistroPorPosicao(240, campos);
    }
    // Takes over the layout and destroys the one of an earlier read. Parameters in `extra` win
    // over the two set here, as inserting an existing key replaces its value.
    void LerRetornoPor(std::unique_ptr<TnDestinoRem> destino, const QString& caminho, const QVariantMap& extra = {})
    {
        m_destino = std::move(destino);
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", caminho}};
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        // The rows are appended below, so those of an earlier read have to go first. They stay
        // empty when the layout's module is not a TTarvoDMRemessa.
        m_linhas.clear();
        m_mensagens = ExecutarRetorno(*m_destino, p);
        if (auto* dm = dynamic_cast<TTarvoDMRemessa*>(m_destino->DMRemessa()))
            dm->Listagem().Percorrer([this](const TnRegistroRemessa& r) { m_linhas << r; });
    }
    static QString StatusCR(const QString& dcto)
    {
        // Read as text; InserirReceber starts a receivable at "1", so another value shows what the
        // return did.
        return Valor("select STATUSCR from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = ?", {dcto}).toString();
    }

    std::unique_ptr<TnDestinoRem> m_destino;
    QStringList m_mensagens;
    QList<TnRegistroRemessa> m_linhas;
};

} // namespace apoio_remessa240
