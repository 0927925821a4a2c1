#include "TarvoDPConfiguradorConsultaPersonalizada_U.h"
#include "TarvoConstrutorConsultaPersonalizada_U.h"

N_REGISTRAR_CLASSE(TTarvoDPConfiguradorConsultaPersonalizada);

void TTarvoDPConfiguradorConsultaPersonalizada::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler,
                                                                 const QSet<int>& modulos)
{
    if (!modulos.contains(nmTarvo)) return;
    TnDPConfiguradorConsultaPersonalizada::GerarPrincAction(lista, handler, modulos);
    TnMenuDef def;
    def.Category = QStringLiteral("Consultas\\001 Consultas Personalizadas");
    def.Caption = QStringLiteral("Gerador de Consultas");
    def.Index = 0;
    def.Separador = true;
    def.Modulo = {nmTarvo};
    nCriarActionMenu(lista, def, ClassName(), handler, modulos, PegarVerificaSelecao());
}

void TTarvoDPConfiguradorConsultaPersonalizada::AntesConfigurar(TnFormProcesso* form)
{
    TnDPConfiguradorConsultaPersonalizada::AntesConfigurar(form);
    SetClasseConstrutor([](const TnDefConsulta& d) { return std::make_unique<TTarvoConstrutorConsultaPersonalizada>(d); });
}

void TTarvoDPConfiguradorConsultaPersonalizada::DepoisConfigurar(TnFormProcesso* form)
{
    TnDPConfiguradorConsultaPersonalizada::DepoisConfigurar(form);
    AFormConfig = form;
    SetTipoAction(kTipoAction);
    const QString receber = QStringLiteral("Contas a Receber"), contaReceber = QStringLiteral("Conta Receber");
    const QString cadastros = QStringLiteral("Cadastros"), cadastro = QStringLiteral("Cadastro");
    AddTabela(QStringLiteral("TnDovraDMDOVRAContaPagarCab"), QStringLiteral("Contas a Pagar"), QStringLiteral("Conta Pagar"),
              QString(), QString(), QString(), {});
    AddTabela(QStringLiteral("TTarvoDMContaReceber"), receber, contaReceber, QString(), QString(), QString(),
              {QStringLiteral("CODIGOPROTOCOLO"), QStringLiteral("SEQITEMPRO")});
    AddTabela(QStringLiteral("TTarvoDMServicoNota"), receber, contaReceber, QString(), QString(), QString(), {});
    AddTabela(QStringLiteral("TTarvoDMServicoNotaItem"), receber, contaReceber, QString(), QString(), QString(), {});
    AddTabela(QStringLiteral("TTarvoDMServicoVariavel"), receber, contaReceber, QString(), QString(), QString(), {});
    AddTabela(QStringLiteral("TTarvoDMServicoFixo"), receber, contaReceber, QString(), QString(), QString(), {});
    AddTabela(QStringLiteral("TTarvoDMServicoContrato"), receber, contaReceber, QString(), QString(), QString(), {});
    AddTabela(QStringLiteral("TTarvoDMServicoEscrit"), receber, contaReceber, QString(), QString(), QString(), {});
    AddTabela(QStringLiteral("TKestuDMEMPRESA"), cadastros, cadastro, QString(), QStringLiteral("Escritório"),
              QStringLiteral("ESCRITORIO"), {});
    AddTabela(QStringLiteral("TKestuDMPessoa"), cadastros, cadastro, QString(), QStringLiteral("Pessoa"),
              QStringLiteral("PESSOAFINANCEIRO"), {});
    RebuildNavBar();
}
