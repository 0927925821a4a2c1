/*
 * Opens the service invoice module on a chosen invoice and undoes the process-wide settings a test
 * may have made. The fixture keeps one guard, so it holds one module at a time.
 */
#pragma once
// What test_servico_nota.cpp and test_servico_nota_ui.cpp share.
#include "ApoioTesteFaturamento.h"
#include "nFormTeste.h"
#include "records/invoices/TarvoDMServicoNota_U.h"
#include "utilities/TarvoDPExibirParcelaNotaFiscal_U.h"
#include "registration/nAction.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include <QHash>
#include <QTimer>

using namespace apoio_faturamento;

namespace {

class ServicoNotaTeste : public TnTesteBanco {
protected:
    void TearDown() override
    {
        // This hook is static and, like the clock, would otherwise still be in force in the next
        // test.
        TTarvoDMServicoNota::OnMostrarProcessoModal = nullptr;
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    // A new invoice module, open, on the invoice (escrit, serie, numero).
    TTarvoDMServicoNota* Abrir(int escrit = 1, const QString& serie = QStringLiteral("A"), int numero = 1)
    {
        // The new module is created before the assignment releases the previous guard, so pointers
        // from an earlier Abrir are no longer valid afterwards.
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDMServicoNota")));
        auto* dm = dynamic_cast<TTarvoDMServicoNota*>(m_guarda->get());
        EXPECT_NE(dm, nullptr);
        dm->Abrir();
        dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;SERIENS;NUMERONS"), {escrit, serie, numero});
        return dm;
    }
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace
