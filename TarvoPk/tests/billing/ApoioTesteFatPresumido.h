/*
 * Fills a small billing database and opens a process over it before each test: three services, one
 * client and four variable-service rows, then the module itself with client 10 as its parameter.
 * The rows and the office variable go in before the module is created, so it starts with both in
 * place. Tests reach the module through p, while m_dm holds the guard around it. Teardown takes
 * the reverse path, the module before the database.
 */
#pragma once
// What test_fat_presumido.cpp and test_fat_presumido_ui.cpp share.
#include "nTestes.h"
#include "billing/TarvoDPGerarFatPresumido_U.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "data/nField.h"
#include "core/nRegistro.h"

namespace {

class FatPresumidoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Servico(1, "Honorários", 1);
        Servico(2, "Desconto", -1);
        Servico(3, "Reembolso", 2);
        InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Alfa Ltda"}});
        // Quantity, unit price and total are passed separately and nothing multiplies them: 1.50 x
        // 20.00 = 30.00 is kept consistent by hand.
        Variavel(1, QDate(2024, 3, 1), 1, "1.50", "20.00", "30.00", "Horas");
        Variavel(2, QDate(2024, 3, 2), 1, "1.00", "50.00", "50.00");
        Variavel(3, QDate(2024, 3, 3), 1, "1.00", "1234.56", "1234.56");
        // Giving a series makes Variavel write invoice number 5 as well. The three rows above
        // leave both columns null.
        Variavel(1, QDate(2024, 3, 4), 1, "1.00", "50.00", "50.00", QVariant(), QStringLiteral("A"));  // billed
        nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QStringLiteral("1"));
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPGerarFatPresumido")));
        p = dynamic_cast<TTarvoDPGerarFatPresumido*>(m_dm->get());
        // A fatal failure here skips the test body, so tests can use p without checking it again.
        ASSERT_NE(p, nullptr);
        p->DepoisConfigurar(nullptr);
        p->Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
    }
    void TearDown() override
    {
        // p points at the module behind this guard and must not be used afterwards.
        m_dm.reset();
        DestruirTodosDM();
        nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QVariant());
        TnTesteBanco::TearDown();
    }
    static void Servico(int codigo, const char* descr, int tipo)
    {
        // The descriptions hold accented letters, so they are read as UTF-8; Latin-1 would turn
        // each accent into two characters.
        InserirLinha(QStringLiteral("SERVICOESCRIT"),
                     {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", QString::fromUtf8(descr)},
                      {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", tipo}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                      {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    }
    static void Variavel(int servico, const QDate& data, int seq, const char* qtd, const char* unit, const char* total,
                         const QVariant& obs = QVariant(), const QVariant& serie = QVariant())
    {
        InserirLinha(QStringLiteral("SERVICOVARIAVEL"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", servico}, {"DATASERVVAR", data},
                      {"SEQSERVVAR", seq}, {"QTDADESERVVAR", QString::fromLatin1(qtd)},
                      {"VALORUNITSERVVAR", QString::fromLatin1(unit)}, {"VALORTOTALSERVVAR", QString::fromLatin1(total)},
                      {"OBSERVSERVVAR", obs}, {"SERIENS", serie}, {"NUMERONS", serie.isNull() ? QVariant() : QVariant(5)},
                      {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}, {"ORIGEMDADO", 2}});
    }
    QStringList Textos() const
    {
        QStringList l;
        for (const auto& i : p->Itens()) l << i.Texto;
        return l;
    }
    TTarvoDPGerarFatPresumido* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

} // namespace
