#include "TarvoDPConfigurarExcecao_U.h"
#include "data/nLinhaLida.h"
#include "billing/TarvoGradeMarcacao_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <QMap>
#include <QSqlQuery>
#include <utility>

N_REGISTRAR_CLASSE(TTarvoDPConfigurarExcecaoISS);
N_REGISTRAR_CLASSE(TTarvoDPConfigurarExcecaoIRRF);
N_REGISTRAR_CLASSE(TTarvoDPConfigurarExcecaoINSS);

namespace {
const QString kCeCodigo = QStringLiteral("CODIGOSERVICOESCRIT");
const QString kCeDescr = QStringLiteral("DESCRSERVICOESCRIT");
constexpr int kCeLimpar = -2;

TnExcecaoImpostoDef ceDef(const QString& imposto)
{
    TnExcecaoImpostoDef d;
    d.Imposto = imposto;
    d.Parametro = QStringLiteral("pCodigoExcecao") + imposto;
    d.TabelaExcecao = QStringLiteral("EXCECAO") + imposto;
    d.ColunaExcecao = QStringLiteral("CODIGOEXCECAO") + imposto;
    d.TabelaServico = QStringLiteral("EXCECAO") + imposto + QStringLiteral("SERVICOESCRIT");
    d.ColunaBase = QStringLiteral("BASE") + imposto;
    return d;
}
} // namespace

TTarvoDPConfigurarExcecaoISS::TTarvoDPConfigurarExcecaoISS() : TTarvoDPConfigurarExcecao(ceDef(QStringLiteral("ISS"))) {}
TTarvoDPConfigurarExcecaoIRRF::TTarvoDPConfigurarExcecaoIRRF() : TTarvoDPConfigurarExcecao(ceDef(QStringLiteral("IRRF"))) {}
TTarvoDPConfigurarExcecaoINSS::TTarvoDPConfigurarExcecaoINSS() : TTarvoDPConfigurarExcecao(ceDef(QStringLiteral("INSS"))) {}

TTarvoDPConfigurarExcecao::TTarvoDPConfigurarExcecao(TnExcecaoImpostoDef def) : m_def(std::move(def)) {}
TTarvoDPConfigurarExcecao::~TTarvoDPConfigurarExcecao() = default;

void TTarvoDPConfigurarExcecao::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    SetActionGravar(true);
    m_grade = std::make_unique<TnClientDataSet>();
    m_grade->Name = QStringLiteral("nClientDataSet");
    nCriarCampos(*m_grade, Recurso().Fields, Recurso().Arquivo);
    m_grade->CreateDataSet();
    m_grade->FieldByName(kCeCodigo)->ReadOnly = true;
    m_grade->FieldByName(kCeDescr)->ReadOnly = true;
    // A base chosen in the grid marks pending changes.
    m_grade->OnFieldChange = [this](TnClientDataSet&, TnField& f) {
        if (!m_editando && f.FieldName().compare(m_def.ColunaBase, Qt::CaseInsensitive) == 0) setTemAlteracao(true);
    };
    // Rows are never deleted.
    m_grade->BeforeDelete = [](TnClientDataSet&) { throw EAbort(); };
}

void TTarvoDPConfigurarExcecao::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (form) {
        TnOpcoesGrade opcoes;
        opcoes.TituloPagina = Caption;
        opcoes.SomenteAlterar = true;
        opcoes.Destacar = [this](int linha) { return Alterada(linha); };
        form->CriarGrade(m_grade.get(), QString(), nullptr, opcoes);
        TnGradeMarcacao g;
        g.DataSet = m_grade.get();
        g.NomeBotao = QStringLiteral("MarcarTodas");
        g.CaptionBotao = QStringLiteral("Marcar Todas");
        g.DicaBotao = QStringLiteral("Alterar Base %1 do serviço").arg(m_def.Imposto);
        g.Popup = {{QStringLiteral("Marcar todas para Ignorar"), [this] { ConfigurarMarcarTodas(0); }},
                   {QStringLiteral("Marcar todas para Somar"), [this] { ConfigurarMarcarTodas(1); }},
                   {QStringLiteral("Marcar todas para Diminuir"), [this] { ConfigurarMarcarTodas(-1); }},
                   {QStringLiteral("Limpar todas as Configurações"), [this] { ConfigurarMarcarTodas(kCeLimpar); }},
                   {QStringLiteral("Limpar Configuração"), [this] { actLimparConfiguracoes(); }}};
        g.Tecla = [this](QChar c) { return Tecla(c); };
        g.OutrasLetras = QStringLiteral("DI");
        g.CaptionLimpar = QStringLiteral("Limpar Configuração");
        g.DicaLimpar = QStringLiteral("Limpa configuração da Base %1").arg(m_def.Imposto);
        g.Limpar = [this] { actLimparConfiguracoes(); };
        g.Cancelar = [this] { actCancelarExecute(); };
        nExecutarGancho(GanchoGradeMarcacao, form, g);
    }
    setTemAlteracao(false);
}

TnClientDataSet* TTarvoDPConfigurarExcecao::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? m_grade.get() : nullptr;
}

int TTarvoDPConfigurarExcecao::lerCodigoExcecao()
{
    bool ok = false;
    const int codigo = Param(m_def.Parametro).GetAsString().trimmed().toInt(&ok);
    FCodigoExcecao = ok ? codigo : -1;
    return FCodigoExcecao;
}

void TTarvoDPConfigurarExcecao::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    const int codigo = lerCodigoExcecao();
    const QVariant existe = TnDMSQLDataSet::Instance().PegarValorCampo(
        m_def.TabelaExcecao, m_def.ColunaExcecao, TnCondicao(m_def.ColunaExcecao + QStringLiteral(" = ?"), {codigo}));
    if (existe.isNull())
        throw EnParam(m_def.Parametro, QStringLiteral("Código da Exceção %1 inválido!").arg(m_def.Imposto));
}

void TTarvoDPConfigurarExcecao::Executar()
{
    TnDMPowerParam::Executar();
    lerCodigoExcecao();
    carregar();
}

void TTarvoDPConfigurarExcecao::carregar()
{
    // Every service of the registry, with its base where it has one; a
    // configured service no longer in the registry keeps its row, without a
    // description. Rows in service code order.
    struct Linha { QVariant descr, base; };
    QMap<int, Linha> linhas;
    auto& con = nDMConexao();
    {
        QSqlQuery q = con.Executar(QStringLiteral("select CODIGOSERVICOESCRIT, ") + m_def.ColunaBase
                                       + QStringLiteral(" from ") + m_def.TabelaServico + QStringLiteral(" where ")
                                       + m_def.ColunaExcecao + QStringLiteral(" = ? order by 1"),
                                   {FCodigoExcecao});
        while (q.next()) linhas[q.value(0).toInt()].base = q.value(1).isNull() ? QVariant() : QVariant(q.value(1).toInt());
    }
    {
        QSqlQuery q = con.Executar(QStringLiteral("select CODIGOSERVICOESCRIT, DESCRSERVICOESCRIT from SERVICOESCRIT order by 1"));
        while (q.next()) linhas[q.value(0).toInt()].descr = q.value(1);
    }
    TnClientDataSet& g = *m_grade;
    m_editando = true;
    g.DisableControls();
    try {
        g.Close();
        g.CreateDataSet();
        m_carregado.clear();
        m_listados.clear();
        for (auto it = linhas.cbegin(); it != linhas.cend(); ++it) {
            g.Append();
            g.FieldByName(kCeCodigo)->SetValue(it.key());
            g.FieldByName(kCeDescr)->SetValue(it->descr);
            g.FieldByName(m_def.ColunaBase)->SetValue(it->base);
            g.Post();
            m_carregado.push_back(it->base);
            m_listados.insert(it.key(), it->base);
        }
        g.First();
    } catch (...) {
        m_editando = false;
        g.EnableControls();
        throw;
    }
    m_editando = false;
    g.EnableControls();
    setTemAlteracao(false);
}

void TTarvoDPConfigurarExcecao::setTemAlteracao(bool v)
{
    m_temAlteracao = v;
    if (OnEstadoAlterado) OnEstadoAlterado();
}

QVariant TTarvoDPConfigurarExcecao::base() const
{
    const TnField* f = m_grade->FieldByName(m_def.ColunaBase);
    return f->IsNull() ? QVariant() : QVariant(f->AsInteger());
}

void TTarvoDPConfigurarExcecao::gravarBase(const QVariant& v)
{
    TnClientDataSet& g = *m_grade;
    m_editando = true;
    try {
        g.Edit();
        g.FieldByName(m_def.ColunaBase)->SetValue(v);
        g.Post();
    } catch (...) {
        m_editando = false;
        throw;
    }
    m_editando = false;
}

bool TTarvoDPConfigurarExcecao::Alterada(int linha) const
{
    if (linha < 0 || linha >= int(m_carregado.size()) || !m_grade->Active() || linha >= m_grade->RecordCount())
        return false;
    const QVariant v = m_grade->ValorNaLinha(linha, m_grade->FieldByName(m_def.ColunaBase)->Index());
    const bool vazio = !v.isValid() || v.isNull();
    const QVariant& antes = m_carregado[size_t(linha)];
    if (vazio != antes.isNull()) return true;
    return !vazio && v.toInt() != antes.toInt();
}

bool TTarvoDPConfigurarExcecao::Tecla(QChar c)
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active() || g.IsEmpty()) return false;
    int valor = 0;
    switch (c.toUpper().unicode()) {
    case u'D': valor = -1; break;
    case u'S': valor = 1; break;
    case u'I': valor = 0; break;
    default: return false;
    }
    setTemAlteracao(true);
    gravarBase(valor);
    return true;
}

void TTarvoDPConfigurarExcecao::actLimparConfiguracoes()
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active() || g.IsEmpty()) return;
    gravarBase(QVariant());
    const int linha = g.RecNo() - 1;
    if (linha >= 0 && linha < int(m_carregado.size()) && !m_carregado[size_t(linha)].isNull()) setTemAlteracao(true);
}

void TTarvoDPConfigurarExcecao::ConfigurarMarcarTodas(int valor)
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active()) return;
    setTemAlteracao(true);
    g.DisableControls();
    SetProgressoVisivel(true);
    ConfigurarProgressoParcial(g.RecordCount(), QStringLiteral("Atualizando..."));
    try {
        for (g.First(); !g.Eof(); g.Next()) {
            gravarBase(valor == kCeLimpar ? QVariant() : QVariant(valor));
            IncProgressoParcial();
        }
    } catch (...) {
        g.First();
        g.EnableControls();
        SetProgressoVisivel(false);
        throw;
    }
    g.First();
    g.EnableControls();
    SetProgressoVisivel(false);
}

void TTarvoDPConfigurarExcecao::actGravarExecute()
{
    TnDMPowerParam::actGravarExecute();
    TnClientDataSet& g = *m_grade;
    if (!g.Active()) return;
    std::vector<int> exclusoes;
    std::vector<std::pair<int, int>> alteracoes, inclusoes;
    g.DisableControls();
    SetProgressoVisivel(true);
    ConfigurarProgressoParcial(g.RecordCount(), QStringLiteral("Atualizando..."));
    int linha = 0;
    for (g.First(); !g.Eof(); g.Next(), ++linha) {
        IncProgressoParcial();
        const int servico = g.FieldByName(kCeCodigo)->AsInteger();
        const QVariant agora = base();
        const QVariant antes = linha < int(m_carregado.size()) ? m_carregado[size_t(linha)] : QVariant();
        if (agora.isNull() && !antes.isNull())
            exclusoes.push_back(servico);
        else if (!agora.isNull() && !antes.isNull() && agora.toInt() != antes.toInt())
            alteracoes.emplace_back(servico, agora.toInt());
        else if (!agora.isNull() && antes.isNull())
            inclusoes.emplace_back(servico, agora.toInt());
    }
    const QString tabela = m_def.TabelaServico;
    // Each service's row as listed (none where the grid showed no base).
    auto lida = [&](int servico) {
        TnLinhaLida l;
        l.Tabela = tabela;
        l.Chave = TnCondicao(m_def.ColunaExcecao + QStringLiteral(" = ? and CODIGOSERVICOESCRIT = ?"), {FCodigoExcecao, servico});
        l.Colunas = QStringList{m_def.ColunaBase};
        const QVariant antes = m_listados.value(servico);
        l.Valores = QVariantList{antes};
        l.Existia = !antes.isNull();
        l.Nome = QStringLiteral("Serviço %1 da exceção %2").arg(servico).arg(FCodigoExcecao);
        return l;
    };
    try {
        // Only rows still as listed: another desktop's change refuses the
        // whole save, naming the row.
        TnTransacaoScope transacao;
        for (int servico : exclusoes) nExcluirLinhaLida(lida(servico));
        for (const auto& [servico, b] : alteracoes) nAtualizarLinhaLida(lida(servico), {m_def.ColunaBase}, {b});
        for (const auto& [servico, b] : inclusoes)
            nInserirLinhaLida(lida(servico), {m_def.ColunaExcecao, QStringLiteral("CODIGOSERVICOESCRIT"), m_def.ColunaBase},
                              {FCodigoExcecao, servico, b});
        transacao.Commit();
        Msg(ntMsgConfirmacao, QStringLiteral("Concluído!"));
    } catch (const EnException& e) {
        Msg(ntMsgErro, e.Message());
    } catch (const std::exception& e) {
        Msg(ntMsgErro, QString::fromUtf8(e.what()));
    }
    SetProgressoVisivel(false);
    g.EnableControls();
    // What the table now holds (the open registrations of the table re-read
    // it on the commit).
    carregar();
}

void TTarvoDPConfigurarExcecao::actCancelarExecute()
{
    if (!m_grade->Active() || !m_temAlteracao) return;
    carregar();
}
