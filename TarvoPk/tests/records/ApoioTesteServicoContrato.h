/*
 * Opens the service contract module over two offices and one closed client, and gives tests the
 * means to add contracts and fixed services and to read back when a service ends. SetUp inserts
 * the rows before it opens the module, and TearDown releases the module before the base fixture
 * finishes. Contracts go through the module's fields, while fixed services go straight into their
 * table.
 */
#pragma once
// What test_servico_contrato.cpp and test_servico_contrato_ui.cpp share.
#include "nTestes.h"
#include "nFormTeste.h"
#include "records/contracts/TarvoDMServicoContrato_U.h"
#include "cadastros/nDarBaixaServicosFixos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nDataModel.h"

namespace {

class ServicoContratoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Floripa"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 88}});
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"NOMEESTAB", "Joinville"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 89}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Floripa"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Joinville"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}});
        // Client 15 carries a closing date, 31 May 2024, and a closing note. Its financial row
        // below mixes "0" and "1" flags, so values taken from it differ from the all-"1" flags
        // that Novo sets.
        Inserir("CLIENTE", {{"CODIGOCLIENTE", 15}, {"RAZAOSOCIALCLIENTE", "Cliente 15"}, {"DATABAIXACLIENTE", QDate(2024, 5, 31)}, {"OBSERVBAIXACLIENTE", "Encerrou as atividades"}});
        Inserir("PESSOAFINCLIENTE", {{"CODIGOPESSOAFIN", 15}, {"PRODUTRURAL", "0"}, {"IRRF", "0"}, {"PIS", "1"}, {"COFINS", "0"},
                                     {"CSLL", "1"}, {"INSS", "0"}, {"HONORARIOBALANCO", "1"}, {"CODIGOCAIXACONTA", 7},
                                     {"DIAVCTO", 10}, {"VENCIMENTOFIXOVAR", 2}, {"VCTOSABDOMFER", 3}, {"LOCALPRESTACAOSERVICO", "C"}});
        m_dm = CriarDMNovoComo<TTarvoDMServicoContrato>("TTarvoDMServicoContrato");
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
    }
    void TearDown() override
    {
        // A form created inside the test body is already destroyed by now, so the module must drop
        // its pointer before it is released.
        m_dm->nSetForm(nullptr);
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    // A new contract holding what the registration requires.
    void Novo(int escrit, int cliente)
    {
        // The record stays in insert state; the test changes what it needs and saves it itself.
        m_dm->nClientDataSet->Append();
        m_dm->Campo("CODIGOESCRIT")->SetValue(escrit);
        m_dm->Campo("CODIGOCLIENTE")->SetValue(cliente);
        for (const char* c : {"IRRF", "PIS", "COFINS", "CSLL", "INSS", "HONORARIOBALANCO"}) m_dm->Campo(c)->SetValue("1");
        m_dm->Campo("CODIGOCAIXACONTA")->SetValue(1);
        m_dm->Campo("VENCIMENTOFIXOVAR")->SetValue(3);
        m_dm->Campo("VCTOSABDOMFER")->SetValue(1);
    }
    // Without a valid fim the end is stored as null, which leaves the service open-ended.
    static void Fixo(int escrit, int cliente, int servico, QDate inicio, QDate fim = QDate())
    {
        InserirLinha("SERVICOFIXO", {{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", servico},
                                     {"COMPETINICIALVALID", inicio}, {"COMPETFINALVALID", fim.isValid() ? QVariant(fim) : QVariant()},
                                     {"VALORSERVICOFIXO", "100"}, {"TEMPOREAJUSTE", 12}, {"ORIGEMDADO", 2}});
    }
    // The start date is not part of the search, so a test should keep one row per office, client
    // and service for the answer to be unambiguous.
    static QVariant Fim(int escrit, int cliente, int servico)
    {
        return Valor("select COMPETFINALVALID from SERVICOFIXO where CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ?",
                     {escrit, cliente, servico});
    }

    TTarvoDMServicoContrato* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

// Accepts a date value or text: "2024-05-31T00:00:00" is cut to its first ten characters and read
// as 31 May 2024. Null gives empty text and so an invalid QDate, which stands for no end date.
inline QDate comoData(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace
