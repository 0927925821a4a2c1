/*
 * Fills the database with four balanced transactions in two offices and runs the transaction check
 * module over them. Acerto writes a transaction's header and Linha its entries, so a header has to
 * be followed by its lines. A test then calls Listar with filters to see which transactions come
 * back, and Grade to see the rows shown for them. Requests to open a transaction go to a hook that
 * records them in m_abertas, and TearDown restores the former hook.
 */
#pragma once
// What test_conferencia_transacoes.cpp and test_conferencia_transacoes_ui.cpp share.
#include "nTestes.h"
#include "transacoes/nDovraDPConferenciaTransacoes_U.h"
#include "transacoes/nDovraAbrirTransacaoArea.h"
#include "transacoes/Transacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteConferenciaTransacoes : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        const std::pair<int, const char*> contas[] = {{10, "Caixa"}, {11, "Banco"}, {20, "Receita"}, {30, "Juros Recebidos"},
                                                      {40, "Aluguéis"}};
        // The accounts cover both sides of the entries below: 10 and 11 hold money, 20 and 30 take
        // the receipt and its interest, 40 the rent.
        for (const auto& [c, d] : contas)
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(c)},
                                   {"DESCRCONTA", QString::fromUtf8(d)}, {"NATURSALDO", 1}});
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 5}, {"DESCRHISTCTB", "Recebimento"}});
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 6}, {"DESCRHISTCTB", "Pagamento"}});
        // Document A1 is worth 1200,00; the interest received with it is not part of the document.
        Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A1"}, {"CODIGOCLIENTE", 8}, {"SERIENS", "1"},
                                 {"NUMERONS", 100}, {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 5)},
                                 {"VALORCR", "1200.00"}, {"STATUSCR", 3}, {"CODIGOUSUARIO", 1},
                                 {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}});
        // Payable 3 is the one that transaction 58 settles in full.
        Inserir("DOVRACONTAPAGARCAB",
                {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 3}, {"CODIGOPESSOAFIN", 7}, {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)},
                 {"CODIGOCONTA", 40}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 3, 12)},
                 {"VALORPAGCAB", "100.00"}});
        // 57 receipt of A1 with interest, 58 payment of payable 3, 59 a
        // movement, 60 another office's receipt.
        Acerto(1, 57, 1, QDate(2024, 3, 10), "1234.50");
        // Movement 1 is a debit and -1 a credit, and each transaction sums to zero: 1234,50 on
        // account 10 against 1200,00 on 20 and 34,50 on 30.
        Linha(1, 57, 1, 20, -1, "1200.00", 1, 5, "Recebimento ref. parc 1/1", {{"NUMERODCTOCR", "A1"}, {"VALORJURO", "34.50"}});
        // The interest line points back to entry 1 through CODIGOCAIXAORIGEM, which is how it is
        // tied to the receipt it came from.
        Linha(1, 57, 2, 30, -1, "34.50", 3, 5, "Juro - Recebimento ref. parc 1/1", {{"TIPOCALCULO", 1}, {"CODIGOCAIXAORIGEM", 1}});
        Linha(1, 57, 3, 10, 1, "1234.50", 2, 5, "Recebimento A1", {});
        Acerto(1, 58, 2, QDate(2024, 3, 12), "100.00");
        // The payable is named on the debit line alone; the credit on account 10 carries no
        // document.
        Linha(1, 58, 4, 40, 1, "100.00", 1, 6, "Aluguel Março", {{"CODIGOPAGARCAB", 3}, {"CODIGOPAGAR", 1}});
        Linha(1, 58, 5, 10, -1, "100.00", 2, 6, "Pagamento aluguel", {});
        Acerto(1, 59, 3, QDate(2024, 3, 15), "50.00");
        // History 0 matches none of the histories inserted above, so these two lines have just
        // their own text.
        Linha(1, 59, 6, 10, -1, "50.00", 1, 0, "Depósito", {});
        Linha(1, 59, 7, 11, 1, "50.00", 2, 0, "Depósito", {});
        // Entry codes start again at 1 in office 2, so an entry is identified by office and code
        // together. A search that ignored the office would mix entries 1 and 2 of both.
        Acerto(2, 60, 1, QDate(2024, 3, 10), "70.00");
        Linha(2, 60, 1, 20, -1, "70.00", 1, 5, "Outro escritório", {});
        Linha(2, 60, 2, 10, 1, "70.00", 2, 5, "Outro escritório", {});

        // Records office, code, purpose and ISO date; opening the receipt of A1 gives
        // "1/57/1/2024-03-10".
        m_anterior = SetAbrirTransacaoNaAreaTrabalho([this](int escrit, int codigo, int finalidade, const QDate& data) {
            m_abertas << QStringLiteral("%1/%2/%3/%4").arg(escrit).arg(codigo).arg(finalidade).arg(data.toString(Qt::ISODate));
        });
        m_dp = CriarDMNovoComo<TnDovraDPConferenciaTransacoes>(QStringLiteral("TnDovraDPConferenciaTransacoes"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
    }
    void TearDown() override
    {
        // The module goes before the hook is restored, so nothing it does on the way out reaches
        // the former hook.
        m_guarda.reset();
        SetAbrirTransacaoNaAreaTrabalho(std::move(m_anterior));
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    static void Acerto(int escrit, int codigo, int finalidade, const QDate& data, const char* valor)
    {
        Inserir("DOVRAACERTO", {{"CODIGOESCRIT", escrit}, {"CODIGOACERTO", codigo}, {"DATAACERTO", data}, {"TIPOACERTO", 1},
                                {"FINALIDADEACERTO", finalidade}, {"VALORACERTO", valor}, {"ORIGEMDADO", 2},
                                {"CODIGOUSUARIO", 1}});
    }
    static void Linha(int escrit, int acerto, int caixa, int conta, int mov, const char* valor, int origemCaixa, int historico,
                      const char* texto, const QVariantMap& extra)
    {
        // The entry date is 10 March for all lines, while the header takes its date from Acerto:
        // 58 is dated the 12th and its entries the 10th. A test about entry dates needs rows of
        // its own.
        Inserir("DOVRACAIXA", {{"CODIGOESCRIT", escrit}, {"CODIGOCAIXA", caixa}, {"DATACAIXA", QDate(2024, 3, 10)},
                               {"TIPOMOVCAIXA", mov}, {"CODIGOCONTA", conta}, {"ORIGEMLCTOCAIXA", 0}, {"CODIGOHISTCTB", historico},
                               {"HISTORICOCAIXA", QString::fromUtf8(texto)}, {"VALORCAIXA", valor}, {"CODIGOUSUARIO", 1},
                               {"DATAHORALCTO", QDateTime(QDate(2024, 3, 10), QTime(8, 0))}});
        QVariantMap ax{{"CODIGOESCRIT", escrit}, {"CODIGOACERTO", acerto}, {"CODIGOCAIXA", caixa}, {"CODIGOCONTA", conta},
                       {"TIPOMOVCAIXA", mov}, {"VALORCAIXA", valor}, {"ORIGEMCAIXA", origemCaixa}};
        // The extra fields go just to the link row, not to DOVRACAIXA, and replace a default of
        // the same name.
        for (auto it = extra.begin(); it != extra.end(); ++it) ax.insert(it.key(), it.value());
        Inserir("DOVRAACERTOCX", ax);
    }
    void Parametros(const QVariantMap& parametros)
    {
        // The same module serves several searches in a test, so the filters are emptied first;
        // otherwise one from an earlier call would still narrow the next.
        for (const char* n : {"pCodigoEscrit", "pTipoOperacao", "pCodigoAcerto", "pValorMinimo", "pValorMaximo", "pDocumento",
                              "pCodigoPessoaFin", "pCodigoConta", "pCodigoHistCtbDovra", "pComplHistorico"})
            m_dp->Param(QString::fromLatin1(n)).SetValue(QVariant());
        m_dp->Param("pDataInicial").SetAsDate(QDate(2024, 3, 1));
        m_dp->Param("pDataFinal").SetAsDate(QDate(2024, 3, 31));
        m_dp->Param("pOrdenar").SetValue("1");
        // Applied last, so a test can also replace the March period or the order. The office has
        // no default and stays null unless it is passed.
        for (auto it = parametros.begin(); it != parametros.end(); ++it) m_dp->Param(it.key()).SetValue(it.value());
    }
    // Office/code of each transaction listed, in grid order.
    QString Listar(const QVariantMap& parametros)
    {
        Parametros(parametros);
        // A non-fatal check, since the function returns a value: after a failed run the list is
        // still built from what the module holds.
        EXPECT_TRUE(m_dp->ExecutarProcesso());
        QStringList r;
        for (const auto& t : m_dp->Transacoes()) r << QStringLiteral("%1/%2").arg(t->CodigoEscrit).arg(t->CodigoTransacao);
        return r.join(u' ');
    }
    QString Grade() const
    {
        QStringList r;
        TnClientDataSet* g = m_dp->Grade();
        // One line per row, with five fields and a bar between them; an empty field still keeps
        // its bar, so columns can be told apart. The method is const but moves the cursor of the
        // module's grid and leaves it at the end.
        for (g->First(); !g->Eof(); g->Next()) {
            QStringList c;
            for (const char* n : {"CONTA", "HISTORICO", "DEBITO", "CREDITO", "EHTOTAL"})
                c << g->FieldByName(QString::fromLatin1(n))->AsString();
            r << c.join(u'|');
        }
        return r.join(u'\n');
    }

    TnDovraDPConferenciaTransacoes* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    // Holds the former hook between SetUp and TearDown, which moves it back.
    TnAbrirTransacaoArea m_anterior;
    QStringList m_abertas;
};

} // namespace
