#include "registration/nDMSelecao.h"
#include "core/nTexto.h"
#include "data/nDataModel.h"
#include "registration/nFormInterface.h"
#include "registration/nFormResource.h"
#include <QFile>
#include <QSettings>

namespace {
QString chaveSelecao(const char* nome)
{
    return QStringLiteral("selecao/usuario%1/%2").arg(nDMConexao().CodigoUsuario()).arg(QLatin1String(nome));
}
}

void TnDMSelecao::LembrarEscritorio(int codigoEscrit)
{
    QSettings().setValue(chaveSelecao("CodigoEscrit"), codigoEscrit > 0 ? codigoEscrit : 0);
}

void TnDMSelecao::LembrarPeriodo(const QDate& inicio, const QDate& fim)
{
    QSettings s;
    s.setValue(chaveSelecao("DataInicial"), inicio.isValid() ? inicio.toString(Qt::ISODate) : QString());
    s.setValue(chaveSelecao("DataFinal"), fim.isValid() ? fim.toString(Qt::ISODate) : QString());
}

TnSelecaoLembrada TnDMSelecao::SelecaoLembrada()
{
    const QSettings s;
    TnSelecaoLembrada r;
    r.CodigoEscrit = std::max(0, s.value(chaveSelecao("CodigoEscrit")).toInt());
    r.Inicio = QDate::fromString(s.value(chaveSelecao("DataInicial")).toString(), Qt::ISODate);
    r.Fim = QDate::fromString(s.value(chaveSelecao("DataFinal")).toString(), Qt::ISODate);
    return r;
}

void TnDMSelecao::EsquecerSelecao() { QSettings().remove(QStringLiteral("selecao")); }

std::function<bool(TnDMSelecao&, TnDialogoSelecao&)> TnDMSelecao::OnExecutarDialogo;
std::function<void()> TnDMSelecao::OnConfigurarVisualMenu;

void TnDMSelecao::DataModuleCreate()
{
    TnDataModule::DataModuleCreate();
    const QString caminho = nCaminhoFormResource(ClassName());
    if (!QFile::exists(caminho)) return;
    const TnFormResource recurso = nLerFormResource(caminho);
    TnSelecao& atual = nDMConexao().Selecao();
    for (const TnParamDef& d : recurso.Params) {
        TnParamSelecao& p = nSelecao.CriarParam(d.Nome);
        if (const TnParamSelecao* a = atual.FindParam(d.Nome)) p.Valor = a->Valor;
    }
}

int TnDMSelecao::QuantidadeDeParametrosMostrar() { return int(nSelecao.GetParams().size()); }

bool TnDMSelecao::Atualizar(TnDialogoSelecao&, const QString& nomes)
{
    const QStringList lista = nomes.split(u';', Qt::SkipEmptyParts);
    if (lista.isEmpty()) return false;
    TnSelecao& atual = nDMConexao().Selecao();
    for (const QString& n : lista)
        if (const TnParamSelecao* p = nSelecao.FindParam(n.trimmed())) atual.SetParam(p->Nome, p->Valor);
    return true;
}

void TnDMSelecao::FormCloseQuery(TnDialogoSelecao&, bool& podeFechar) { podeFechar = true; }

void TnDMSelecao::DepoisConfirmacao(TnDialogoSelecao&) {}

bool TnDMSelecao::ShowSelecionar(const QStringList& nomesVerificar)
{
    TnDialogoSelecao dialogo;
    dialogo.NomesVerificar = nomesVerificar;
    for (const TnParamSelecao& p : nSelecao.GetParams()) dialogo.Controles << p;
    m_ultimoDialogo = dialogo;

    auto resposta = std::move(m_resposta);
    m_resposta = nullptr;
    bool confirmado = false;
    try {
        if (resposta) confirmado = resposta(dialogo);
        else if (OnExecutarDialogo) confirmado = OnExecutarDialogo(*this, dialogo);
        else if (TnServicoForms* forms = nServicoForms()) confirmado = forms->ExecutarDialogoSelecao(*this, dialogo);
    } catch (...) {
        m_ultimoDialogo = dialogo;
        throw;
    }
    m_ultimoDialogo = dialogo;
    return confirmado && dialogo.ModalResult == mrOk;
}

bool TnDMSelecao::FecharDialogo(TnDialogoSelecao& dialogo, bool confirmar)
{
    dialogo.ModalResult = confirmar ? mrOk : mrCancel;
    bool podeFechar = true;
    FormCloseQuery(dialogo, podeFechar);
    if (!podeFechar) {
        dialogo.ModalResult = mrNone;
        return false;
    }
    if (confirmar) {
        QStringList nomes;
        for (const TnParamSelecao& c : dialogo.Controles) {
            if (TnParamSelecao* p = nSelecao.FindParam(c.Nome)) p->Valor = c.Valor;
            nomes << c.Nome;
        }
        Atualizar(dialogo, nomes.join(u';'));
        DepoisConfirmacao(dialogo);
    }
    return true;
}

bool TnDMSelecao::Confirmar(const QVariant& codigoEscrit, const QDate& inicio, const QDate& fim,
                            const QStringList& nomesVerificar)
{
    m_resposta = [this, codigoEscrit, inicio, fim](TnDialogoSelecao& d) {
        const QVariant valores[] = {codigoEscrit, inicio.isValid() ? QVariant(inicio) : QVariant(),
                                    fim.isValid() ? QVariant(fim) : QVariant()};
        for (int i = 0; i < 3 && i < d.Controles.size(); ++i) d.Controles[i].Valor = valores[i];
        return FecharDialogo(d, true);
    };
    return ShowSelecionar(nomesVerificar);
}

bool TnDMSelecao::Cancelar(const QStringList& nomesVerificar)
{
    m_resposta = [this](TnDialogoSelecao& d) { return FecharDialogo(d, false); };
    return ShowSelecionar(nomesVerificar);
}

void TnDMSelecao::CarregarDataPeridoAtivo(const QString& variavel)
{
    const QVariant v = nDMDBXDataModel().ExternalVar(variavel);
    m_dataPeriodoAtivo = v.typeId() == QMetaType::QDate ? v.toDate() : StrToDateBR(v.toString().trimmed());
}

void TnDMSelecao::ConfigurarVisualMenu()
{
    if (OnConfigurarVisualMenu) OnConfigurarVisualMenu();
    else if (TnServicoForms* forms = nServicoForms()) forms->AtualizarMenuPrincipal();
}
