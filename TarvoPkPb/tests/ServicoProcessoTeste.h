#pragma once
// A forms service for tests: a process "shown" modally runs what the test
// says (nothing, answering that no form was shown, unless told), and
// registrations are not shown. Installed for the lifetime of the object.
#include "registration/nDMPowerParam.h"
#include "registration/nFormInterface.h"
#include <QStringList>
#include <functional>

class TServicoProcessoTeste : public TnServicoForms {
public:
    TServicoProcessoTeste() : m_anterior(nServicoForms()) { nInstalarServicoForms(this); }
    ~TServicoProcessoTeste() override { nInstalarServicoForms(m_anterior); }
    TServicoProcessoTeste(const TServicoProcessoTeste&) = delete;
    TServicoProcessoTeste& operator=(const TServicoProcessoTeste&) = delete;

    // What showing a process does; true when its form was shown.
    std::function<bool(TnDMPowerParam&)> AoMostrarProcesso;
    QStringList Mostrados;

    bool MostrarModal(TnDataModule* dm) override
    {
        Mostrados << dm->ClassName();
        return false;
    }
    bool MostrarProcessoModal(TnDMPowerParam& processo, int, int) override
    {
        Mostrados << processo.ClassName();
        return AoMostrarProcesso ? AoMostrarProcesso(processo) : false;
    }
    bool ExecutarDialogoSelecao(TnDMSelecao&, TnDialogoSelecao&) override { return false; }
    void AtualizarMenuPrincipal() override {}

private:
    TnServicoForms* m_anterior;
};
